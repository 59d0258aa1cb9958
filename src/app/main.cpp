// klok94: chooses the host from the command line and the machine, and runs the program on it.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "core/startup.h"
#include "display/clock.h"
#include "platform/headless_host.h"
#include "platform/system_time.h"
#include "platform/window_host.h"

#ifndef KLOK_VERSION
#define KLOK_VERSION "1.0"
#endif

namespace {

using namespace klok;

int runHeadless(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "klok94: cannot read the script " << path << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = HeadlessScript::parse(text.str(), error);
    if (!script) {
        std::cerr << "klok94: " << path << ": " << error << "\n";
        return 2;
    }
    HeadlessHost host(std::move(*script), SystemTime().now());
    {
        Services services(host);
        Startup::run(services);
        host.present(services.page);
        if (!host.finish(error)) {
            std::cerr << "klok94: " << path << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int runWindow() {
    std::string error;
    auto host = WindowHost::open(error);
    if (!host) {
        std::cerr << "klok94: " << error << "\n";
        return 2;
    }
    Services services(*host);
    Startup::run(services);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options = Options::parse(arguments);
    switch (options.action) {
        case Options::Action::help:
            std::cout << Options::usage();
            return 0;
        case Options::Action::version:
            std::cout << "klok94 " << KLOK_VERSION << "\n";
            return 0;
        case Options::Action::error:
            std::cerr << "klok94: " << options.error << "\nTry 'klok94 --help'.\n";
            return 2;
        case Options::Action::run:
            break;
    }
    switch (options.host) {
        case Options::Host::headless:
            return runHeadless(options.script);
        case Options::Host::window:
            return runWindow();
        case Options::Host::terminal:
        case Options::Host::automatic:
            break;
    }
    if (WindowHost::displayAvailable()) return runWindow();
    std::cerr << "klok94: no display, and the terminal host is not built yet\n";
    return 2;
}
