// klok94 in a web page: the program on the browser host, run afresh by a key or a tap after
// it has ended.
#include <memory>

#include "core/startup.h"
#include "display/services.h"
#include "platform/browser_host.h"

int main() {
    using namespace klok;
    BrowserHost::takeStartSetting();
    for (;;) {
        // The page and the program's records are large: they live on the heap, not the stack.
        auto host = std::make_unique<BrowserHost>();
        auto services = std::make_unique<Services>(*host);
        Startup::run(*services);
        host->waitForRestart();
    }
}
