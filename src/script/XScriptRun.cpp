// XScript_base::run: a compiled program run at once, for tools and tests.
// The one place where the compiler meets the interpreter.

#include "XScript.h"

#include "HugeVariant.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"

namespace huge {

HugeVariant XScript_base::run(XScriptEnv* env)
{
    if (env) {
        XScriptRunner runner(m_program, *env);
        return runner.run();
    }
    // The base environment fills the built-in table on first use.
    XScriptEnv_base base;
    XScriptRunner runner(m_program, base);
    return runner.run();
}

}  // namespace huge
