// What only a POSIX system can witness: the C library's own table of the
// code page, and the runtime's way out seen from a parent process.
#include "forms/Exit.h"
#include "forms/Text.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The C library's own table of the code page is an independent witness
// for every byte of the upper half.
TEST(Text, EveryByteAgreesWithTheCLibrary) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == iconv_t(-1)) GTEST_SKIP() << "the C library has no CP1250 converter";
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {char(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool defined = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1);
        const std::string byte(1, char(b));
        if (defined) {
            const std::string utf8(out, sizeof out - outLeft);
            EXPECT_EQ(Cp1250ToUtf8(byte), utf8) << std::hex << b;
            EXPECT_EQ(Utf8ToCp1250(utf8), byte) << std::hex << b;
        } else {
            // No character: shown as the replacement character.
            EXPECT_EQ(Cp1250ToUtf8(byte), "\xEF\xBF\xBD") << std::hex << b;
        }
    }
    iconv_close(cd);
}

// ---- ExitProgram ------------------------------------------------------------------

// What a child that calls ExitProgram(status) leaves behind: its exit status
// and what it wrote through stdio without flushing.
struct TExitResult {
    int Status = -1;
    std::string Output;
};

int AtExitFd = -1;

TExitResult RunChild(int status) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        std::setvbuf(out, nullptr, _IOFBF, 4096);
        std::fputs("buffered", out);
        // Handlers registered for an orderly exit must not run.
        AtExitFd = fds[1];
        std::atexit([] { (void)!write(AtExitFd, "+atexit", 7); });
        ExitProgram(status);
    }
    close(fds[1]);
    TExitResult r;
    char buf[64];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.Output.append(buf, size_t(n));
    close(fds[0]);
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    r.Status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1000 - (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    return r;
}

TEST(Exit, EndsTheProcessWithTheStatusAfterFlushing) {
    for (int status : {0, 3, 255}) {
        const TExitResult r = RunChild(status);
        EXPECT_EQ(r.Status, status);
        EXPECT_EQ(r.Output, "buffered") << "status " << status;
    }
}

}  // namespace
