// Compile errors: messages and positions, the malformed texts that must end
// in a report (never a hang or a crash), and random token soups.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "HugeVariant.h"
#include "compiler_test_util.h"

using scripttest::compileError;

namespace {

// The report's first item carries the cause; its last is the compile
// entry's own "ScriptCompile Error" at the place where reading stopped.
void expectCompileReport(const std::string& text, const xstd::XExceptionItems& e)
{
    // Both callers' next steps and the call to back() below need a non-empty list. ASSERT_GE
    // leaves only this helper when it fails, so a caller must wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop its own test as well.
    ASSERT_GE(e.items().size(), 2u) << text;
    const xstd::XExceptionItem& last = e.items().back();
    EXPECT_EQ(last.type(), "compile") << text;
    EXPECT_EQ(last.mess(), "ScriptCompile Error") << text;
    // Only the presence of the three place values is checked here. Their numbers depend on the
    // text, so each test compares them itself where it knows them.
    for (const char* key : {"scriptPos", "scriptLine", "scriptCol"})
        EXPECT_TRUE(last.hasExtend(key)) << text << ": " << key;
}

// "-" for a value the item must not carry.
const char* const kAbsent = "-";

// Compiles each text and holds the first item of the report against the row's message, token and
// place, then holds the last item against the same line and column. A row therefore fails if the
// cause is right but the reading place has moved, or the other way round.
TEST(ScriptCompileErrors, MessagesAndPositions)
{
    // token: the item's "token" value (kAbsent: none). pos -1: the item
    // carries no "scriptPos" (the expected-token check names line and column).
    struct Case { const char* text; const char* message; const char* token; int pos; int line; int col; };
    const Case cases[] = {
        // The expression compiler names the offending token.
        {"x y", "This must be an operator, but it is:[type: label, token: 'y']", "type: label, token: 'y'", 3, 1, 3},
        {"1 2", "This must be an operator, but it is:[type: int, token: '2']", "type: int, token: '2'", 3, 1, 3},
        {"(a, b)", "This must be an operator ')', but it is:[type: operator, token: ',']", "type: operator, token: ','",
         3, 1, 3},
        {"(a]", "This must be an operator ')', but it is:[type: operator, token: ']']", "type: operator, token: ']'",
         3, 1, 3},
        {"(1 + 2;", "This must be an operator ')', but it is:[type: operator, token: ';']",
         "type: operator, token: ';'", 7, 1, 7},
        // Operands, brackets and closure parameters: the position only.
        {"*x", "here should be a operator data", kAbsent, 1, 1, 1},
        {".5", "here should be a operator data", kAbsent, 1, 1, 1},
        {"x = { 1 }", "here should be a operator data", kAbsent, 5, 1, 5},
        {"y ? 1", "here should be a operator data", kAbsent, 3, 1, 3},
        {"= 1", "here should be a operator data", kAbsent, 1, 1, 1},
        {"%[1]", "This should be a bracket '(' or '{' ", kAbsent, 2, 1, 2},
        {"%(7]{ 1 }", "This should be a bracket ')' ", kAbsent, 4, 1, 4},
        {"[,a] 1", "The list of closure parameters must end with ']' and the data at the current location is: "
                   "[row: 1, col: 1, type: operator, token: ',']", kAbsent, 2, 1, 2},
        {"[a b] 1", "The list of closure parameters must end with ']' and the data at the current location is: "
                    "[row: 1, col: 3, type: label, token: 'b']", kAbsent, 4, 1, 4},
        {"[1]", "The list of closure parameters must end with ']' and the data at the current location is: "
                "[row: 1, col: 1, type: int, token: '1']", kAbsent, 2, 1, 2},
        // Statements.
        {"var\n 1", "Variable name is expected here, but it is: [row: 2, col: 1, type: int, token: '1']",
         "type: int, token: '1'", 6, 2, 2},
        {"var a, 1", "Variable name is expected here, but it is: [row: 1, col: 7, type: int, token: '1']",
         "type: int, token: '1'", 8, 1, 8},
        {"if x", "If statement must be followed by a condition", kAbsent, 4, 1, 4},
        {"if (a) 1; else if b", "If statement must be followed by a condition", kAbsent, 19, 1, 19},
        {"for (i = 0, j = 0; i < 3; i += 1) 1",
         "This should be a [;], but it's actually a [row: 1, col: 10, type: operator, token: ',']", kAbsent, 10, 1,
         10},
        {"iif(c, 1)", "IIF (condition, value_1, value_2) requires three parameters", "type: operator, token: ')'", 9,
         1, 9},
        {"iif(c, 1, 2, 3)", "IIF (condition, value_1, value_2) requires three parameters",
         "type: operator, token: ','", 12, 1, 12},
        {"iif(c; 1, 2)", "IIF (condition, value_1, value_2) requires three parameters",
         "type: operator, token: ';'", 6, 1, 6},
        // The expected-token check.
        {"f(,a)", "[type: operator, token: ')'] is expected here, but it's actually [row: 1, col: 2, type: operator, "
                  "token: ',']", kAbsent, -1, 1, 3},
        {"for (i = 0; i < 1; i += 1) break", "[type: operator, token: ';'] is expected here, but it's actually "
                                             "[row: 1, col: 32, type: null, token: '']", kAbsent, -1, 1, 32},
        {"for (;1;) continue 1", "[type: operator, token: ';'] is expected here, but it's actually "
                                 "[row: 1, col: 19, type: int, token: '1']", kAbsent, -1, 1, 20},
        {"for x", "[type: operator, token: '('] is expected here, but it's actually "
                  "[row: 1, col: 4, type: label, token: 'x']", kAbsent, -1, 1, 5},
        {"for (;1;2] 3", "[type: operator, token: ')'] is expected here, but it's actually "
                         "[row: 1, col: 9, type: operator, token: ']']", kAbsent, -1, 1, 10},
        {"if (a] 1", "[type: operator, token: ')'] is expected here, but it's actually "
                     "[row: 1, col: 5, type: operator, token: ']']", kAbsent, -1, 1, 6},
        {"{ 1 ]", "[type: operator, token: '}'] is expected here, but it's actually "
                  "[row: 1, col: 4, type: operator, token: ']']", kAbsent, -1, 1, 5},
        {"if (a) { 1 ) else 2", "[type: operator, token: '}'] is expected here, but it's actually "
                                "[row: 1, col: 11, type: operator, token: ')']", kAbsent, -1, 1, 12},
        {"for (;1;2) { 1 ]", "[type: operator, token: '}'] is expected here, but it's actually "
                             "[row: 1, col: 15, type: operator, token: ']']", kAbsent, -1, 1, 16},
        {"[x] { 1 ]", "[type: operator, token: '}'] is expected here, but it's actually "
                      "[row: 1, col: 8, type: operator, token: ']']", kAbsent, -1, 1, 9},
        {"%{ 1 )", "[type: operator, token: '}'] is expected here, but it's actually "
                   "[row: 1, col: 5, type: operator, token: ')']", kAbsent, -1, 1, 6},
        {"f(1]", "[type: operator, token: ')'] is expected here, but it's actually "
                 "[row: 1, col: 3, type: operator, token: ']']", kAbsent, -1, 1, 4},
        {"a[1)", "[type: operator, token: ']'] is expected here, but it's actually "
                 "[row: 1, col: 3, type: operator, token: ')']", kAbsent, -1, 1, 4},
        // The lexer.
        {"a\n`", "Unrecognized operator '`'", kAbsent, 3, 2, 1},
        // Malformed texts that must end in a report.
        {"() + 1", "An operand is missing after the operator:[type: operator, token: '(']",
         "type: operator, token: '('", 2, 1, 2},
        {"%{} + 1", "An operand is missing before the operator:[type: operator, token: '+']",
         "type: operator, token: '+'", 5, 1, 5},
        // An operator that writes nothing of its own, with its operand missing.
        {"(", "An operand is missing after the operator:[type: operator, token: '(']",
         "type: operator, token: '('", 1, 1, 1},
        {"x = ()", "An operand is missing after the operator:[type: operator, token: '(']",
         "type: operator, token: '('", 6, 1, 6},
        {"+", "An operand is missing after the operator:[type: operator, token: '+']",
         "type: operator, token: '+'", 1, 1, 1},
        {"f(1, &)", "An operand is missing after the operator:[type: operator, token: '&']",
         "type: operator, token: '&'", 7, 1, 7},
        {"1 +\n(+)", "An operand is missing after the operator:[type: operator, token: '+']",
         "type: operator, token: '+'", 7, 2, 3},
        {"%(7)", "An operand is missing after the operator:[type: operator, token: '%']",
         "type: operator, token: '%'", 4, 1, 4},
        {"%(); 1", "An operand is missing after the operator:[type: operator, token: '%']",
         "type: operator, token: '%'", 4, 1, 4},
        {"a.", "A member name must follow '.'", "type: operator, token: '.'", 2, 1, 2},
        {"a.5 + b", "A member name must follow '.'", "type: operator, token: '.'", 3, 1, 3},
        {"a && b.", "A member name must follow '.'", "type: operator, token: '.'", 7, 1, 7},
        {"1 + 2)", "There is no opening bracket for [)]", "type: operator, token: ')'", 6, 1, 6},
        {"{ 1 } }", "There is no opening bracket for [}]", "type: operator, token: '}'", 7, 1, 7},
        // A body that starts with a closer: the closer closes nothing there.
        {"if (c) ) 2", "A statement is missing before [)]", "type: operator, token: ')'", 8, 1, 8},
        {"if (c) 1; else }", "A statement is missing before [}]", "type: operator, token: '}'", 16, 1, 16},
        {"{ if (c) } 5 }", "A statement is missing before [}]", "type: operator, token: '}'", 10, 1, 10},
        {"for (;1;) ]", "A statement is missing before []]", "type: operator, token: ']'", 11, 1, 11},
        {"[x] ) + 1", "A statement is missing before [)]", "type: operator, token: ')'", 5, 1, 5},
        {"([x])", "A statement is missing before [)]", "type: operator, token: ')'", 5, 1, 5},
        {"{ var f = [x] } }", "A statement is missing before [}]", "type: operator, token: '}'", 15, 1, 15},
        {"break;", "'break' is allowed only inside a for loop", "type: label, token: 'break'", 5, 1, 5},
        {"continue;", "'continue' is allowed only inside a for loop", "type: label, token: 'continue'", 8, 1, 8},
        {"for (i = 0; i < 3; i += 1) { var f = [] { break; }; }", "'break' is allowed only inside a for loop",
         "type: label, token: 'break'", 47, 1, 47},
        {"for (i = 0; i < 3; i += 1) [] continue;", "'continue' is allowed only inside a for loop",
         "type: label, token: 'continue'", 38, 1, 38},
    };
    for (const Case& c : cases) {
        // compileError hands back the report as a value instead of throwing, and a text that
        // compiles gives an empty list, which expectCompileReport then rejects.
        xstd::XExceptionItems e = compileError(c.text);
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(c.text, e));
        if (e.items().empty())
            continue;
        const xstd::XExceptionItem& first = e.items().front();
        EXPECT_EQ(first.type(), "compile") << c.text;
        EXPECT_EQ(first.mess(), c.message) << c.text;
        // This compares pointers, not characters, so a row marks a missing token by naming kAbsent
        // itself. A row that spelled out "-" would not be sure to match.
        if (c.token == kAbsent) {
            EXPECT_FALSE(first.hasExtend("token")) << c.text;
        } else {
            EXPECT_EQ(first.getExtend("token").toString(), c.token) << c.text;
        }
        // Zero or more is a place to compare. The -1 rows also demand that "scriptPos" is absent,
        // so adding that value to the expected-token check would fail here and need those rows
        // changed.
        if (c.pos >= 0) {
            EXPECT_EQ(first.getExtend("scriptPos").toString(), std::to_string(c.pos)) << c.text;
        } else {
            EXPECT_FALSE(first.hasExtend("scriptPos")) << c.text;
        }
        // Extended values are compared in their text form, hence std::to_string on the expected
        // side.
        EXPECT_EQ(first.getExtend("scriptLine").toString(), std::to_string(c.line)) << c.text;
        EXPECT_EQ(first.getExtend("scriptCol").toString(), std::to_string(c.col)) << c.text;
        // The compile entry's item names the same place.
        const xstd::XExceptionItem& last = e.items().back();
        // The position of the last item is left out of this comparison because the first item may
        // have none. expectCompileReport has already required that the last item carries one.
        EXPECT_EQ(last.getExtend("scriptLine").toString(), std::to_string(c.line)) << c.text;
        EXPECT_EQ(last.getExtend("scriptCol").toString(), std::to_string(c.col)) << c.text;
    }
}

// A text that stops before its expression is whole is a compile error at
// its end, never an empty value; a text that stops inside open brackets
// after a whole expression closes them.
TEST(ScriptCompileErrors, IncompleteExpressionsFailAtTheirEnd)
{
    // The expected place is the full length of each text, so a new entry must fail on its very
    // last character. "(+)" qualifies because the missing operand is noticed at the closing
    // bracket, which is character 3 of 3.
    const char* const incomplete[] = {
        "(", "()", "((", "(;", "+", "+ +", "(+)", "&", "-", "!", "~", "- +", "1 +", "1 *", "1 ==", "1 &&", "1 ||",
        "x =", "x +=", "var x =", "return", "sum(", "f(", "f(1,", "f(+)", "a[", "a.b(", "a.", "x.y.", "[", "[x",
        "[x] (", "{", "iif(", "iif(1", "iif(1, 2", "iif(1, 2,", "iif(1, (", "%(", "%(7)", "%()", "%{", "%(7){",
        "var x = 1; (", "1 + (", "if", "for", "var",
    };
    for (const char* text : incomplete) {
        xstd::XExceptionItems e = compileError(text);
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(text, e));
        if (!e.items().empty()) {
            // The last item is used because it carries "scriptPos" in every report that passed
            // expectCompileReport, while the first item may lack it. strlen counts bytes, which
            // matches the position since these texts are plain ASCII.
            EXPECT_EQ(e.items().back().getExtend("scriptPos").toString(), std::to_string(std::strlen(text)))
                << text;
        }
    }

    // What stays whole: open brackets closed by the end of the text, empty
    // blocks, lists and closure bodies, a modulus context over a value, and
    // operands that give no token of their own (a block whose last
    // statement is an "if" leaves its value in ax).
    struct Case { const char* text; const char* value; };
    // The values are results of running the script, in text form. "2 * (3 + (4" closes both
    // brackets at the end and gives 2 * 7 = 14, and "%(7) 3 + 5" gives 8 modulo 7, which is 1. An
    // empty string is the expected text where no value is produced.
    const Case whole[] = {
        {"( 1 + 2", "3"}, {"((1", "1"}, {"2 * (3 + (4", "14"}, {"max(1, 3,)", "3"}, {"%() 3", "3"},
        {"%(7) 3 + 5", "1"}, {"%(7){}", ""}, {"%{}", ""}, {"{}", ""}, {";", ""}, {"", ""},
        {"var f = []; f()", ""}, {"var x; x", ""}, {"+2", "2"}, {"var a = 2; var b = &a; b", "2"},
        {"(%(7){ if (1) { 3 } })", "3"}, {"+%(7){ var x = 3; if (x) { x = 4 } }", "4"},
        {"%(7) %(5){ if (1) { 3 } }", "3"},
    };
    for (const Case& c : whole) {
        // A compile error or a failed run is caught inside the loop, so one bad text is reported
        // with its message and the remaining texts are still tried.
        try {
            huge::XScript script(c.text);
            script.compile();
            EXPECT_EQ(script.run(nullptr).toString(), c.value) << c.text;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.text << ": " << e.what();
        }
    }
}

// A report names where it was raised by the source's path within the source
// tree, as the error window shows it: never the folders of the machine that
// built the program, absolute or relative to its build folder.
TEST(ScriptCompileErrors, LocationsReadRelativeToTheSourceTree)
{
    // The text fails at "+", where a member name should stand, so the cause is raised in the
    // expression compiler and the compile entry adds its own item. That gives at least two
    // locations to look at.
    const xstd::XExceptionItems e = compileError("a.+");
    ASSERT_GE(e.items().size(), 2u);
    EXPECT_EQ(e.items().front().mess(), "A member name must follow '.'");
    EXPECT_EQ(e.items().front().location().file, "src/script/XScriptExpr.cpp");
    // rfind with a start position of 0 can match only at index 0, so a result of 0 means the path
    // begins with the prefix. A path with folders in front of "src/script/" gives npos and fails.
    for (const xstd::XExceptionItem& item : e.items())
        EXPECT_EQ(item.location().file.rfind("src/script/", 0), 0u) << item.location().file;
}

// Checks the two token values that the expected-token check stores beside its message, first
// through whole compiles and then by calling checkToks directly with more than one accepted token.
TEST(ScriptCompileErrors, ExpectedTokenCheckNamesBothTokens)
{
    struct Case { const char* text; const char* expected; const char* actual; };
    // One row for each kind of token found: a wrong operator, a name, a wrong closer, and the end
    // of the text, which is described as type null with an empty token.
    const Case cases[] = {
        {"f(,a)", "type: operator, token: ')'", "type: operator, token: ','"},
        {"for x", "type: operator, token: '('", "type: label, token: 'x'"},
        {"{ 1 ]", "type: operator, token: '}'", "type: operator, token: ']'"},
        {"for (;1;) break", "type: operator, token: ';'", "type: null, token: ''"},
    };
    for (const Case& c : cases) {
        xstd::XExceptionItems e = compileError(c.text);
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(c.text, e));
        if (e.items().empty())
            continue;
        EXPECT_EQ(e.items().front().getExtend("expectToks").toString(), c.expected) << c.text;
        EXPECT_EQ(e.items().front().getExtend("actualTok").toString(), c.actual) << c.text;
    }

    // Several expected tokens are joined with " or ".
    huge::XScript script("x");
    // compile() is not used here, so the lexer is moved past "x" by hand before that token is
    // handed to checkToks as the one found.
    script.lexer()->next();
    try {
        // The first argument is the token found and the list holds the tokens that would be
        // accepted. The label "x" equals neither bracket, so the call has to throw.
        script.checkToks(huge::XCStoken(xstd::XString("x"), huge::CT_LABEL),
                         {huge::XCStoken(xstd::XString(")"), huge::CT_OPERATOR),
                          huge::XCStoken(xstd::XString("]"), huge::CT_OPERATOR)});
        // Reached only when checkToks returns normally, which would otherwise let the test pass
        // without looking at the message.
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.items().front().getExtend("expectToks").toString(),
                  "type: operator, token: ')' or type: operator, token: ']'");
    }
    // One match anywhere in the list is enough: "]" is the second entry, and the call must return
    // true rather than throw.
    EXPECT_TRUE(script.checkToks(huge::XCStoken(xstd::XString("]"), huge::CT_OPERATOR),
                                 {huge::XCStoken(xstd::XString(")"), huge::CT_OPERATOR),
                                  huge::XCStoken(xstd::XString("]"), huge::CT_OPERATOR)}));
}

// Feeds texts whose refusal carries a general message about a token, an operand or a length, and
// checks that it still arrives in the usual form, with the cause first and the compile entry's
// item last. Places are not compared with exact numbers here.
TEST(ScriptCompileErrors, WriterRefusalsBecomeCompileReports)
{
    struct Case { std::string text; const char* message; };
    // "2 ** -3" belongs here because the right side of a power takes no bare prefix; with
    // brackets, as in "2 ** (-3)", it compiles. The last row uses 70000 characters because a
    // 16-bit length ends at 65535.
    const Case cases[] = {
        {"2 ** -3", "Unrecognized token!"},
        {"-)", "Unrecognized token!"},
        {"var a = iif", "Unrecognized token!"},
        {"x + ;", "Unrecognized token!"},
        {"for (;;) 1", "Unrecognized token!"},
        {"if () 1", "Unrecognized token!"},
        {"iif + 1", "Unrecognized token!"},
        {"%(7 { 1 }", "This is not a operand!"},
        // a name beyond an operand's 16-bit length (a literal that long is
        // written as parts instead)
        {"x = " + std::string(70000, 'b'), "The data is too long for its 16-bit length!"},
    };
    for (const Case& c : cases) {
        xstd::XExceptionItems e = compileError(c.text);
        // Only the first 40 characters go into the failure output, since one of the texts is 70000
        // characters long.
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(c.text.substr(0, 40), e));
        if (!e.items().empty()) {
            EXPECT_EQ(e.items().front().mess(), c.message) << c.text.substr(0, 40);
        }
    }
}

// A token of tens of thousands of characters (a literal, a name) is named
// in the report by its first 300 characters and its length, in the message,
// the "token" and "actualTok" values, the report's text and its HTML form;
// the place stays exact. A token of 300 characters is still named whole.
TEST(ScriptCompileErrors, LongTokensAreQuotedByTheirStartAndLength)
{
    // One character that takes three bytes in UTF-8, so 20000 of them make 60000 bytes. It
    // separates a cut made by characters from one made by bytes: the quotation must keep 300
    // characters, which are 900 bytes, and must not split one in the middle.
    const std::string han = "\u4e2d";
    std::string hans;
    for (int i = 0; i < 20000; ++i)
        hans += han;
    auto cut = [](const std::string& start, int chars) {
        return start + "\u2026 (" + std::to_string(chars) + " characters)";
    };
    const std::string digits300(300, '4'), letters300(300, 'a');
    const std::string q40000 = cut(digits300, 40000);
    // token: the item's "token" value (kAbsent: none).
    struct Case
    {
        // Names the case in failure output, because the text itself is far too long to print.
        const char* what;
        std::string text, message, token;
        int pos, line, col;
    };
    // Places count the whole source, quotes and separators included, while the quoted length
    // counts the token's own characters. The hexadecimal row has 2 + 20000 + 19998 = 40000
    // characters without its separator, yet ends at position 40004: three characters before it,
    // 40000 of its own and the separator. The string of three-byte characters counts 20000 in the
    // quotation but ends at byte 60004. The last two rows stand on either side of the limit: 300
    // digits are quoted whole, 301 are cut.
    const Case cases[] = {
        {"an integer", "1 " + std::string(40000, '4'),
         "This must be an operator, but it is:[type: int, token: '" + q40000 + "']",
         "type: int, token: '" + q40000 + "'", 40002, 1, 40002},
        {"a float", "1 " + std::string(39998, '4') + ".5",
         "This must be an operator, but it is:[type: float, token: '" + q40000 + "']",
         "type: float, token: '" + q40000 + "'", 40002, 1, 40002},
        {"an imaginary literal", "1 " + std::string(40000, '4') + "i",
         "This must be an operator, but it is:[type: imag, token: '" + cut(digits300, 40001) + "']",
         "type: imag, token: '" + cut(digits300, 40001) + "'", 40003, 1, 40003},
        {"a hexadecimal literal with separators", "x\n 0x" + std::string(20000, 'f') + "'" + std::string(19998, 'f'),
         "This must be an operator, but it is:[type: int, token: '" + cut("0x" + std::string(298, 'f'), 40000) + "']",
         "type: int, token: '" + cut("0x" + std::string(298, 'f'), 40000) + "'", 40004, 2, 40002},
        {"a name", "1 " + std::string(40000, 'a'),
         "This must be an operator, but it is:[type: label, token: '" + cut(letters300, 40000) + "']",
         "type: label, token: '" + cut(letters300, 40000) + "'", 40002, 1, 40002},
        {"a string", "1 '" + std::string(40000, 'a') + "'",
         "This must be an operator, but it is:[type: string, token: '" + cut(letters300, 40000) + "']",
         "type: string, token: '" + cut(letters300, 40000) + "'", 40004, 1, 40004},
        {"a string of three-byte characters", "1 \"" + hans + "\"",
         "This must be an operator, but it is:[type: string, token: '" + cut(hans.substr(0, 900), 20000) + "']",
         "type: string, token: '" + cut(hans.substr(0, 900), 20000) + "'", 60004, 1, 60004},
        {"a variable name that is a number", "var " + std::string(40000, '7'),
         "Variable name is expected here, but it is: [row: 1, col: 4, type: int, token: '" +
             cut(std::string(300, '7'), 40000) + "']",
         "type: int, token: '" + cut(std::string(300, '7'), 40000) + "'", 40004, 1, 40004},
        {"a closure parameter that is a number", "[a " + std::string(40000, '7') + "] 1",
         "The list of closure parameters must end with ']' and the data at the current location is: "
         "[row: 1, col: 3, type: int, token: '" + cut(std::string(300, '7'), 40000) + "']",
         kAbsent, 40003, 1, 40003},
        {"300 digits, whole", "1 " + digits300, "This must be an operator, but it is:[type: int, token: '" + digits300 + "']",
         "type: int, token: '" + digits300 + "'", 302, 1, 302},
        {"301 digits", "1 " + digits300 + "4",
         "This must be an operator, but it is:[type: int, token: '" + cut(digits300, 301) + "']",
         "type: int, token: '" + cut(digits300, 301) + "'", 303, 1, 303},
    };
    for (const Case& c : cases) {
        // Adds the case name to every failure raised in this pass of the loop, including those
        // inside expectCompileReport.
        SCOPED_TRACE(c.what);
        const xstd::XExceptionItems e = compileError(c.text);
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(c.what, e));
        const xstd::XExceptionItem& first = e.items().front();
        EXPECT_EQ(first.mess(), c.message);
        // token is a std::string in this table, so the contents are compared. A real token value
        // begins with "type:" and cannot be mistaken for the "-" of kAbsent.
        if (c.token == kAbsent)
            EXPECT_FALSE(first.hasExtend("token"));
        else
            EXPECT_EQ(first.getExtendString("token"), c.token);
        // The first and the last item must agree on the exact place, position included, so
        // shortening the quotation must not shorten what the position counts. The pointers refer
        // into e, which lives until the end of the loop body.
        for (const xstd::XExceptionItem* item : {&first, &e.items().back()}) {
            EXPECT_EQ(item->getExtendInt("scriptPos"), c.pos);
            EXPECT_EQ(item->getExtendInt("scriptLine"), c.line);
            EXPECT_EQ(item->getExtendInt("scriptCol"), c.col);
        }
        // A single uncut token of 40000 characters would break both bounds. The largest shortened
        // quotation is a little over 900 bytes, which leaves room for it to appear in the message
        // and again in the token value.
        EXPECT_LT(std::strlen(e.what()), 3000u);
        EXPECT_LT(e.toHtml().size(), 9000u);
    }

    // The expected-token check names the long token it found.
    const std::string name = std::string(40000, 'x');
    // The name starts after "for " and ends at column 4 + 40000 = 40004, while the message gives
    // the column before it, 4. This path goes through checkToks, so the token is expected in
    // "actualTok" and not in "token".
    const xstd::XExceptionItems e = compileError("for " + name);
    ASSERT_NO_FATAL_FAILURE(expectCompileReport("for x...", e));
    const std::string actual = "type: label, token: '" + cut(std::string(300, 'x'), 40000) + "'";
    EXPECT_EQ(e.items().front().mess(),
              "[type: operator, token: '('] is expected here, but it's actually [row: 1, col: 4, " + actual + "]");
    EXPECT_EQ(e.items().front().getExtendString("actualTok"), actual);
    EXPECT_EQ(e.items().front().getExtendInt("scriptCol"), 40004);
    EXPECT_LT(std::strlen(e.what()), 3000u);
}

// Builds scripts that go past two limits, the slots of one frame and the depth of nesting, checks
// the report for each, and then compiles scripts that stay within them. The two failures differ in
// shape: the frame limit gives a single item, the nesting limit gives the usual two or more.
TEST(ScriptCompileErrors, LimitsOfFramesAndNesting)
{
    // Each declaration takes a stack slot, so 33000 variables pass the limit of 32767. The
    // parameters and the call arguments below pass it in the same way, one slot for each.
    std::string manyVars;
    for (int i = 0; i < 33000; ++i)
        manyVars += "var v" + std::to_string(i) + ";";
    // The comma left after the last parameter is accepted by the language, so the list is well
    // formed and the slot limit is the only thing left to fail. The same holds for the comma after
    // the last argument below.
    std::string manyParams = "[";
    for (int i = 0; i < 33000; ++i)
        manyParams += "p" + std::to_string(i) + ",";
    manyParams += "] 1";
    const std::string manyArgs = "f(" + [] {
        std::string s;
        for (int i = 0; i < 33000; ++i)
            s += "1,";
        return s;
    }() + ")";
    // The brackets may stay open because the end of the text closes them after a whole expression.
    // At a small depth this text compiles, so its depth alone is what makes it fail.
    const std::string deep = std::string(100000, '(') + "1";
    const std::string deepPrefix = std::string(100000, '-') + "1";
    const std::string deepBlocks = std::string(100000, '{');
    // Assignment groups to the right, so every "a=" has to wait for the value after it. This
    // reaches a great depth without a single bracket.
    const std::string deepAssign = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i)
            s += "a=";
        return s + "1";
    }();
    // A failure that is no report of the compiler's own becomes a report of
    // one compile item with its text and the reading place.
    for (const std::string* text : std::vector<const std::string*>{&manyVars, &manyParams, &manyArgs}) {
        // expectCompileReport is not used for these texts, since it demands at least two items and
        // this report has exactly one.
        xstd::XExceptionItems e = compileError(*text);
        ASSERT_EQ(e.items().size(), 1u) << text->substr(0, 20);
        EXPECT_EQ(e.items().front().type(), "compile");
        EXPECT_EQ(e.items().front().mess(), "A frame needs more than 32767 stack slots");
        EXPECT_EQ(e.items().front().getExtend("scriptLine").toString(), "1");
        EXPECT_TRUE(e.items().front().hasExtend("scriptPos"));
        EXPECT_TRUE(e.items().front().hasExtend("scriptCol"));
    }
    // A literal too large for a number fails the same way.
    {
        // The position 14 is the length of the whole text: four characters for "1 + " and ten for
        // the literal. The message is not compared, only the form of the report and the place.
        xstd::XExceptionItems e = compileError("1 + 1e30000000");
        ASSERT_EQ(e.items().size(), 1u);
        EXPECT_EQ(e.items().front().type(), "compile");
        EXPECT_EQ(e.items().front().getExtend("scriptPos").toString(), "14");
    }
    for (const std::string* text : std::vector<const std::string*>{&deep, &deepPrefix, &deepBlocks, &deepAssign}) {
        xstd::XExceptionItems e = compileError(*text);
        // The usual report form is required even at a depth of 100000, so the compiler has to stop
        // by its own limit instead of running out of native stack.
        ASSERT_NO_FATAL_FAILURE(expectCompileReport(text->substr(0, 20), e));
        if (!e.items().empty()) {
            EXPECT_EQ(e.items().front().mess(), "The script is nested too deeply");
        }
    }
    // Just below the limits everything compiles.
    EXPECT_TRUE(compileError(std::string(200, '(') + "1").items().empty());
    // Exactly 32767 variables fill the frame to its limit, so together with the 33000 above this
    // checks that the limit itself is still allowed.
    std::string fullFrame;
    for (int i = 0; i < 32767; ++i)
        fullFrame += "var v" + std::to_string(i) + ";";
    huge::XScript script(fullFrame);
    script.compile();
    ASSERT_GE(script.program().size(), 2u);
    // The first two bytes of the program are read with the low one first and must give the slot
    // count: 255 + 127 * 256 = 32767. The size check before this keeps both indexes valid.
    EXPECT_EQ(script.program()[0] | (script.program()[1] << 8), 32767);
}

// Every jump of a compiled program lands on an instruction or on the end,
// and the whole program reads back.
void expectWellFormed(const std::string& text)
{
    // The text must be one that compiles. An exception from compile() is not caught here and
    // passes on to the calling test.
    huge::XScript script(text);
    script.compile();
    std::vector<long> starts;
    // The listing is used to learn where instructions start: after any leading spaces, a line that
    // begins with a digit gives its position. Other lines are skipped. A change to the layout of
    // the listing can therefore empty this list and make valid jumps look wrong.
    script.decode(nullptr, [&starts](const xstd::XString& line) {
        const char* p = line.c_str();
        while (*p == ' ')
            ++p;
        if (*p >= '0' && *p <= '9')
            starts.push_back(std::strtol(p, nullptr, 10));
    });
    // A jump may also land just past the last instruction, which the listings write as "#end", so
    // the program's size is added to the allowed targets.
    const long end = static_cast<long>(script.program().size());
    std::set<long> targets(starts.begin(), starts.end());
    targets.insert(end);
    script.decodeTo([&](huge::xop_type op, const std::vector<huge::prog_od>& ods) {
        // Every opcode from OP_JMP to OP_JMP_FALSE is treated as a jump and the rest are ignored.
        // This depends on the jump opcodes lying together in the enumeration.
        if (op < huge::OP_JMP || op > huge::OP_JMP_FALSE)
            return;
        // The target is the last operand in both forms: "JMP #5" has it alone, "JMP_FALSE a, #4"
        // has the condition before it. get_if gives null when that operand is not an offset.
        const auto* off = std::get_if<huge::od_offset>(&ods.back().value);
        // Inside the lambda a failed ASSERT returns from this one call only, which is enough to
        // avoid the null pointer below. The callers notice the failure through
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(off, nullptr) << text;
        EXPECT_TRUE(targets.count(off->position)) << text << ": jump to " << off->position;
    });
}

// Joins random words into 20000 short texts. Each must either compile to a program that
// expectWellFormed accepts or throw a report that expectCompileReport accepts; any other exception
// escapes and fails the test.
TEST(ScriptCompileErrors, RandomTokenSoupsEndInAProgramOrAReport)
{
    // Mixes brackets, operators, keywords in both cases, literals and names with words that upset
    // the lexer's state, such as a line break, a line comment and a block comment that is never
    // closed.
    const char* vocabulary[] = {
        "(", ")", "[", "]", "{", "}", ",", ";", ".", "%", "+", "-", "*", "/", "**", "^", "!", "~", "&", "|", "^|",
        "&&", "||", "=", "+=", "==", "<", ">>", "?", ":", "#", "var", "if", "else", "for", "return", "break",
        "continue", "iif", "x", "y", "f", "1", "2.5", "1e3", "3i", "'s'", "true", "VAR", "IIF", "\n", "//c\n", "/*",
    };
    const size_t words = sizeof vocabulary / sizeof vocabulary[0];
    // The fixed seed gives the same texts on every run, so a failure can be repeated. The standard
    // defines the output of mt19937 exactly, and plain remainders are used because the library's
    // distributions may differ between platforms. Changing the vocabulary or the order of the
    // draws changes all the texts.
    std::mt19937 rng(20261214);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Gives 1 to 24 words, so a text is never without a word.
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            text += vocabulary[rng() % words];
            // The space keeps neighbouring words apart: "=" followed by "=" stays two tokens and
            // does not become "==".
            text += ' ';
        }
        huge::XScript script(text);
        try {
            script.compile();
        } catch (const xstd::XExceptionItems& e) {
            ASSERT_NO_FATAL_FAILURE(expectCompileReport(text, e));
            continue;
        }
        // Counts the texts that compiled, so that the check after the loop can tell whether
        // expectWellFormed was reached at all.
        ++compiled;
        ASSERT_NO_FATAL_FAILURE(expectWellFormed(text));
    }
    // The soups are not all rejected: the compiled ones were checked too.
    EXPECT_GT(compiled, 0);
}

TEST(ScriptCompileErrors, ValidScriptsReadBack)
{
    // These scripts are compiled and decoded but never run, so undeclared names such as a and b do
    // no harm. They are chosen for their jumps and nesting: break and continue in a loop, an
    // else-if chain with its own variable, a closure that calls itself, closures three deep,
    // short-circuit logic and two modulus contexts in one expression.
    for (const char* text : {"var s = 0; for (var i = 0; i < 10; i += 1) { if (i == 5) continue; if (i > 7) break; "
                             "s += i; } s",
                             "if (a) { b } else if (var u = c; u) { d } else { e }",
                             "var f = [n] iif(n < 2, 1, n * f(n - 1)); f(5)",
                             "var a = 1; var g = [x] [y] [z] a + x + y + z; g(1)(2)(3)",
                             "a || b && c || !d", "%(7){ var t = 3; t * 5 } + %(11) 4 ** 3"})
        ASSERT_NO_FATAL_FAILURE(expectWellFormed(text));
}

}  // namespace
