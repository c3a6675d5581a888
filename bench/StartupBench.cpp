// Start-up time and peak memory of the program against an empty Qt window
// of the same size: each is started N times, the two interleaved, and timed
// from just before exec to its first paint (dynamic loading included).
//
//   bench_startup [--runs N] PROGRAM BASELINE
//
// Both children run bench/FirstPaint.h and print FIRSTPAINT / HWM_KB.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Sample {
    double ms = 0;
    double hwmMb = 0;
    std::vector<std::pair<std::string, double>> marks;  // ms after exec
};

// Starts `path`, reads what it prints; false when it failed.
bool RunOnce(const char* path, Sample& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const long long t0 = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const char* paint = std::strstr(text.c_str(), "FIRSTPAINT ");
    const char* hwm = std::strstr(text.c_str(), "HWM_KB ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !paint || !hwm) {
        std::fprintf(stderr, "bench_startup: %s failed (status %d)\n", path, status);
        return false;
    }
    out.ms = double(std::atoll(paint + 11) - t0) / 1e6;
    std::istringstream lines(text);
    for (std::string word, name; lines >> word;) {
        long long ns = 0;
        if (word == "MARK" && lines >> name >> ns) out.marks.emplace_back(name, double(ns - t0) / 1e6);
    }
    out.hwmMb = double(std::atol(hwm + 7)) / 1024.0;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    int arg = 1;
    if (argc > 2 && !std::strcmp(argv[1], "--runs")) {
        runs = std::atoi(argv[2]);
        arg = 3;
    }
    if (argc - arg != 2 || runs < 1) {
        std::fprintf(stderr, "usage: %s [--runs N] PROGRAM BASELINE\n", argv[0]);
        return 2;
    }
    const char* paths[2] = {argv[arg], argv[arg + 1]};
    const char* names[2] = {"app", "bare"};
    std::vector<double> ms[2], mb[2];
    std::vector<std::string> markOrder[2];
    std::map<std::string, std::vector<double>> marks[2];
    // One unmeasured start of each first: the page cache, fontconfig's cache.
    for (const char* p : paths) {
        Sample s;
        if (!RunOnce(p, s)) return 1;
    }
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int which = (i % 2) ? 1 - k : k;  // alternate who goes first
            Sample s;
            if (!RunOnce(paths[which], s)) return 1;
            ms[which].push_back(s.ms);
            mb[which].push_back(s.hwmMb);
            for (auto& [name, at] : s.marks) {
                if (!marks[which].count(name)) markOrder[which].push_back(name);
                marks[which][name].push_back(at);
            }
            std::printf("SAMPLE %s run=%d first_paint_ms=%.1f hwm_mb=%.1f\n", names[which], i, s.ms, s.hwmMb);
        }
    }
    const double appMs = Median(ms[0]), bareMs = Median(ms[1]);
    const double appMb = Median(mb[0]), bareMb = Median(mb[1]);
    // Where the time goes: medians of each point on the way, after exec.
    for (int k = 0; k < 2; ++k) {
        for (auto& name : markOrder[k]) std::printf("STEP %s %s_ms=%.1f\n", names[k], name.c_str(), Median(marks[k][name]));
        std::printf("STEP %s first_paint_ms=%.1f\n", names[k], Median(ms[k]));
    }
    std::printf("RESULT app_first_paint_ms=%.1f\n", appMs);
    std::printf("RESULT bare_first_paint_ms=%.1f\n", bareMs);
    std::printf("RESULT first_paint_ratio=%.3f\n", appMs / bareMs);
    std::printf("RESULT app_hwm_mb=%.1f\n", appMb);
    std::printf("RESULT bare_hwm_mb=%.1f\n", bareMb);
    std::printf("RESULT hwm_extra_mb=%.1f\n", appMb - bareMb);
    return 0;
}
