// Windows-1250 texts and the runtime's way out.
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

struct TLetters {
    const char* Utf8;
    const char* Cp1250;
};

TEST(Text, CzechLettersAndTheDegreeSignRoundTrip) {
    const TLetters cases[] = {
        {"ěščřžýáíéúůďťňó", "\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xFA\xF9\xEF\x9D\xF2\xF3"},
        {"ĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ", "\xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9\xDA\xD9\xCF\x8D\xD2\xD3"},
        {"0 °C", "0 \xB0" "C"},
        {"Vedení tepla", "Veden\xED tepla"},
        {"", ""},
        {"plain ASCII 0-9 ~", "plain ASCII 0-9 ~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1250(c.Utf8), c.Cp1250) << c.Utf8;
        EXPECT_EQ(Cp1250ToUtf8(c.Cp1250), c.Utf8) << c.Utf8;
    }
}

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

TEST(Text, UnmappableAndBrokenInputBecomesQuestionMarks) {
    const TLetters cases[] = {
        {"日本", "??"},               // no such letters in the code page
        {"Ωmega", "?mega"},
        {"a😀b", "a?b"},              // four-byte sequence, one character
        {"ä€ö", "\xE4\x80\xF6"},      // mapped, for contrast
        {"a\xC4", "a?"},              // cut short at the end
        {"a\xC4" "b", "a?b"},         // lead byte followed by no continuation
        {"\x80x", "?x"},              // stray continuation byte
        {"\xFF", "?"},                // never valid in UTF-8
        {"\xEF\xBF\xBD", "?"},        // the replacement character itself
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1250(c.Utf8), c.Cp1250) << c.Utf8;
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
