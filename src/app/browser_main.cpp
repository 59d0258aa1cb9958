// klok94 in a web page: the program on the browser host, run afresh by a key or a tap after
// it has ended.
#include <iostream>
#include <memory>

#include "model/data_file_warning.h"
#include "program/commands.h"
#include "program/startup.h"
#include "display/services.h"
#include "browser/browser_host.h"

int main() {
    using namespace klok;
    BrowserHost::takeStartSetting();
    BrowserHost::offerCommands(Commands::letters());
    for (;;) {
        // The page and the program's records are large: they live on the heap, not the stack.
        auto host = std::make_unique<BrowserHost>();
        auto services = std::make_unique<Services>(*host);
        Startup::run(*services, DebtFigures::fileName, [](const DebtFigures::Reading& reading) {
            // Standard error is the browser's console.
            std::string warning =
                DataFileWarning::about(DebtFigures::fileName, reading, false, DataFileWarning::Reader::clock);
            if (!warning.empty()) std::cerr << warning << std::endl;
        });
        host->waitForRestart();
    }
}
