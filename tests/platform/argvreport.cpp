// Writes what it was started with to the file named by TAKSIVO_ARGV_REPORT: its working
// directory on the first line, then each argument on a line of its own (for tst_programstart).
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* report = std::getenv("TAKSIVO_ARGV_REPORT");
    if (!report)
        return 2;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 2;
    // Written beside and renamed, so that the reader never sees half of it.
    char partial[4200];
    std::snprintf(partial, sizeof partial, "%s.part", report);
    std::FILE* out = std::fopen(partial, "w");
    if (!out)
        return 2;
    std::fprintf(out, "%s\n", cwd);
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0)
        return 2;
    return std::rename(partial, report) == 0 ? 0 : 2;
}
