// What one reading of the data file costs a restart, for files that a person writes and for
// files that are as bad as they come: the three default figures, a file of NUL bytes as large
// as the reading's bound, a 2 GB sparse file (NUL bytes the reading stops after the bound), a
// figure of digits filling the bound, and a link to /dev/zero (never read). Each is read as a
// restart reads it, the median and the slowest of 20 readings printed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/debt_figures.h"
#include "posix/plain_file.h"

namespace {

using klok::DebtFigures;

void measure(const char* name, const std::string& path) {
    std::vector<double> times;
    DebtFigures::Source source{};
    for (int i = 0; i < 20; ++i) {
        auto begin = std::chrono::steady_clock::now();
        DebtFigures figures;
        source = figures.load(klok::readPlainFile(path, DebtFigures::fileLimit));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    const char* how = source == DebtFigures::Source::file       ? "read"
                      : source == DebtFigures::Source::defaults ? "missing"
                                                                : "not read";
    std::printf("%-40s %-9s median %8.3f ms, slowest %8.3f ms\n", name, how, times[10], times.back());
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "klok94-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    std::string file = folder + "/KLOKFY93.DAT";
    std::printf("the reading's bound: %zu bytes\n", DebtFigures::fileLimit);

    std::ofstream(file, std::ios::binary) << "325000000000,4351000000000,112492218\r\n";
    measure("the three default figures", file);

    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(DebtFigures::fileLimit, '\0');
    measure("NUL bytes, as many as the bound", file);

    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << std::string(DebtFigures::fileLimit, '7') << ",1,2";
    measure("one figure of digits filling the bound", file);

    std::filesystem::remove(file);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::ftruncate(fd, 2'000'000'000) != 0) return 1;
    ::close(fd);
    measure("a 2 GB sparse file", file);

    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/zero", file);
    measure("a link to /dev/zero", file);

    std::filesystem::remove_all(folder);
}
