// The listing of a program: one line per instruction, and the decoded
// instructions handed to a callback.

#include "XScriptListing.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>

#include "XException.h"
#include "XScriptCode.h"

namespace huge {

namespace {

void emitLine(const XScriptBuilder::LineSink& sink, const std::string& line)
{
    if (sink) {
        sink(xstd::XString(line));
    } else {
        std::cout << line << std::endl;
    }
}

// A stack size an operand names. A frame holds fewer than 65,536 slots; a
// crafted operand may name any 64-bit count, which the sizes the listing
// counts up and down from it must not overflow.
int64_t stackSize(const prog_od& od)
{
    return std::clamp<int64_t>(od.toInt64(), INT32_MIN, INT32_MAX);
}

}  // namespace

void XScriptListing::write(const XDebugInfo* debug, const LineSink& sink)
{
    const uint64_t size = m_b.wholeProgramSize();
    const uint16_t maxStack = XScriptCode(m_b.program()->data(), static_cast<size_t>(size)).maxStack();
    emitLine(sink, "MAXSTACK\t" + std::to_string(maxStack));
    m_b.setCursor(2);

    auto sourceHeader = [&]() {
        if (!debug)
            return;
        xstd::XString src = debug->sourceLine(static_cast<uint32_t>(m_b.cursor()));
        if (src.empty())
            return;
        emitLine(sink, "\ncode: " + src);
        emitLine(sink, std::string(src.size() + 6, '-'));
    };

    sourceHeader();
    try {
        writeInstructions(debug, sink, sourceHeader);
    } catch (const xstd::XExceptionItems&) {
        throw;
    } catch (const std::exception& e) {
        // An operand whose value has no text (a crafted float too large to
        // print) ends the listing with a report, as a malformed one does.
        throw m_b.errorAtCursor(XSOURCE_LOCATION, e.what());
    }
}

void XScriptListing::writeInstructions(const XDebugInfo* debug, const LineSink& sink,
                                       const std::function<void()>& sourceHeader)
{
    // Stack depth of each open frame: the script's, then one per closure body.
    std::vector<int64_t> depths{0};
    for (;;) {
        int64_t at = static_cast<int64_t>(m_b.cursor());
        uint8_t op = m_b.readByte();
        if (op == OP_NULL)
            break;
        if (op <= OP_LAST) {
            std::string name = xstd::format("%-12s", xopName(static_cast<xop_type>(op)));
            int count = xopOperandCount(op);
            std::vector<prog_od> ods;
            for (int i = 0; i < count; ++i)
                ods.push_back(m_b.readOperand(debug));
            int64_t& top = depths.back();
            std::string line;
            int pos = static_cast<int>(at);
            switch (op) {
            case OP_PUSH_NULL:
                line = xstd::format("%5d %s\t{stacksize: %lld -> %lld}", pos, name, (long long)top, (long long)(top + 1));
                ++top;
                break;
            case OP_PUSH:
            case OP_PUSH_REF:
                line = xstd::format("%5d %s %s\t{ -> stack[%lld]}", pos, name, ods[0].displayText(), (long long)top);
                ++top;
                break;
            case OP_POP:
                line = xstd::format("%5d %s\t{stacksize: %lld -> %lld}", pos, name, (long long)top, (long long)(top - 1));
                --top;
                break;
            case OP_POPTO: {
                int64_t n = stackSize(ods[0]);
                line = xstd::format("%5d %s %s\t{stacksize: %lld -> %lld}", pos, name, ods[0].displayText(),
                                    (long long)top, (long long)n);
                top = n;
                break;
            }
            case OP_EXEC:
                line = xstd::format("%5d %s %s, param:%s", pos, name, ods[0].displayText(), ods[1].displayText());
                break;
            case OP_INVOKE:
                line = xstd::format("%5d %s %s, name:%s, param:%s", pos, name, ods[0].displayText(),
                                    ods[1].displayText(), ods[2].displayText());
                break;
            case OP_CLOSURE_BEGIN: {
                int64_t n = stackSize(ods[0]);
                line = xstd::format("%5d %s params: %lld", pos, name, (long long)n);
                depths.push_back(n);
                break;
            }
            case OP_CLOSURE_END:
                // A stray end keeps the outermost level: the listing goes on.
                if (depths.size() > 1)
                    depths.pop_back();
                line = xstd::format("%5d %s", pos, name);
                break;
            case OP_RETURN:
                line = xstd::format("%5d %s", pos, name);
                break;
            default:
                if (count == 1)
                    line = xstd::format("%5d %s %s", pos, name, ods[0].displayText());
                else
                    line = xstd::format("%5d %s %s, %s", pos, name, ods[0].displayText(), ods[1].displayText());
                break;
            }
            emitLine(sink, line);
        }
        sourceHeader();
    }
}

void XScriptListing::walk(const InstructionSink& sink)
{
    m_b.wholeProgramSize();  // raises for a program without its header
    m_b.setCursor(2);
    for (;;) {
        uint8_t op = m_b.readByte();
        if (op == OP_NULL)
            break;
        if (op > OP_LAST)
            continue;
        int count = xopOperandCount(op);
        std::vector<prog_od> ods;
        ods.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            ods.push_back(m_b.readOperand(nullptr));
        if (sink)
            sink(static_cast<xop_type>(op), ods);
    }
}

}  // namespace huge
