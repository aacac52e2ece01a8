/*
 * Tests three pieces of the platform layer: texts that carry their own length, the loader that
 * finds a library and an entry point in it, and the way a run-time error ends the program. The
 * loader tests build a folder tree, start a copy of the probe program in it and judge its exit
 * code and printed text. The run-time error tests fork instead, since raising such an error ends
 * the process; the child reports through a pipe what ran, and the parent compares the order. Both
 * kinds expect the same exit status, platform::kRuntimeErrorStatus.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <functional>
#include <string>

#include "file_bytes.h"
#include "library.h"
#include "runtime_error.h"
#include "shared_text.h"
#include "temp_folder.h"

namespace {

// The NUL in the middle shows that the length is kept and not searched for: a strlen of this text
// would give 1, not 3. The closing NUL at index 3 comes on top of the three bytes asked for.
TEST(SharedText, KeepsLengthBytesAndClosingNul) {
    const char bytes[] = {'a', '\0', 'b'};
    char* text = SharedTextNew(bytes, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SharedTextLength(text), 3);
    EXPECT_EQ(std::memcmp(text, bytes, 3), 0);
    EXPECT_EQ(text[3], '\0');
    SharedTextFree(text);
}

// A null source is accepted with length 0 and still gives a real, empty text that has to be freed.
// A negative length gives null, and null in turn counts as length 0 and may be freed.
TEST(SharedText, EmptyNullAndNegative) {
    char* empty = SharedTextNew(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SharedTextLength(empty), 0);
    EXPECT_STREQ(empty, "");
    SharedTextFree(empty);
    EXPECT_EQ(SharedTextNew("x", -1), nullptr);
    EXPECT_EQ(SharedTextLength(nullptr), 0);
    SharedTextFree(nullptr);
}

// The output is all of the standard output followed by all of the standard error, so a test can
// compare either without knowing which stream was used.
struct ProbeRun {
    int exitCode;
    QString output;
};

// Each test lays out a folder with bin/ (a copy of the probe), lib/qarvex/ and work/, the current
// directory of the probe.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(InRoot({})).mkpath("bin"));
        ASSERT_TRUE(QDir(InRoot({})).mkpath("lib/qarvex"));
        ASSERT_TRUE(QDir(InRoot({})).mkpath("work"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LOADER_PROBE), InRoot("bin/loader_probe")));
    }

    void PutLibrary(const QString& relativePath, const QByteArray& bytes) {
        PutFileBytes(InRoot(relativePath).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    }

    // QFile::copy refuses to overwrite, so a path can be filled once per test; the fixture's own
    // temporary folder gives each test a fresh tree.
    void PutRealLibrary(const QString& relativePath) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(REAL_KVZDLL), InRoot(relativePath)));
    }

    // arguments: the probe's third, "1" for an entry point that takes one text.
    ProbeRun Probe(const QString& library, const QString& entryPoint, const QStringList& arguments = {}) {
        QProcess process;
        // Running in work/ and not in bin/ keeps the current directory apart from the program's
        // folder, so a test can tell which of the two the loader starts from.
        process.setWorkingDirectory(InRoot("work"));
        process.start(InRoot("bin/loader_probe"), QStringList{library, entryPoint} + arguments);
        process.waitForFinished();
        return {process.exitCode(),
                QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    QString InRoot(const QString& relativePath) const {
        return QString::fromStdString(root_.File(relativePath.toStdString()));
    }

    TempFolder root_;
};

TEST_F(Loader, ResolvesAnEntryPointOfALibraryInLib) {
    PutRealLibrary("lib/qarvex/libKVZDLL.so");
    const ProbeRun run = Probe("KVZDLL", "KVZ_getVersion");
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.output, "resolved yes\n");
}

TEST_F(Loader, MissingLibraryIsARunTimeErrorNamingLibraryFileAndEntryPoint) {
    // A library in the current directory is never taken.
    PutRealLibrary("work/libKVZDLL.so");
    // With no third argument the probe asks for a function without parameters, hence the "@0" in
    // the expected name.
    const ProbeRun run = Probe("KVZDLL", "KVZ_getDate");
    EXPECT_EQ(run.exitCode, platform::kRuntimeErrorStatus);
    EXPECT_TRUE(run.output.startsWith("Qarvex: run-time error: cannot load library \"KVZDLL\" from \"" +
                                      InRoot("lib/qarvex/libKVZDLL.so") +
                                      "\" for entry point \"_KVZ_getDate@0\""))
        << run.output.toStdString();
    // The whole message has to stay on one line, including whatever follows the compared
    // beginning.
    EXPECT_EQ(run.output.count('\n'), 1);
}

TEST_F(Loader, MissingEntryPointIsARunTimeError) {
    PutRealLibrary("lib/qarvex/libKVZDLL.so");
    // The library loads here, so the error comes from the second step, the lookup. The "1" selects
    // the type with one text parameter, which the decorated name counts as 4 bytes:
    // "_KVZ_delGroup@4".
    const ProbeRun run = Probe("KVZDLL", "KVZ_delGroup", {"1"});
    EXPECT_EQ(run.exitCode, platform::kRuntimeErrorStatus);
    EXPECT_EQ(run.output,
              "Qarvex: run-time error: entry point \"_KVZ_delGroup@4\" (exported as \"KVZ_delGroup\") "
              "not found in library \"KVZDLL\" (\"" +
                  InRoot("lib/qarvex/libKVZDLL.so") + "\")\n");
}

// What can stand in lib/qarvex/ under the library's name without being a library.
struct NotALibrary {
    const char* label;
    // Called when the test runs, not when the cases are listed. An empty function means a folder,
    // which differs from a function that returns no bytes: that one makes an empty file.
    std::function<QByteArray()> bytes;  // none: a folder
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const NotALibrary& notALibrary, std::ostream* out) { *out << notALibrary.label; }

class NotALibraryTest : public Loader, public ::testing::WithParamInterface<NotALibrary> {};

TEST_P(NotALibraryTest, IsARunTimeErrorNotACrash) {
    if (GetParam().bytes) {
        PutLibrary("lib/qarvex/libKVZDLL.so", GetParam().bytes());
    } else {
        ASSERT_TRUE(QDir(InRoot({})).mkpath("lib/qarvex/libKVZDLL.so"));
    }
    const ProbeRun run = Probe("KVZDLL", "KVZ_getDate");
    EXPECT_EQ(run.exitCode, platform::kRuntimeErrorStatus) << run.output.toStdString();
    // Only the beginning is compared, up to the colon: the reason after it depends on what stands
    // in the library's place.
    EXPECT_TRUE(run.output.startsWith("Qarvex: run-time error: cannot load library \"KVZDLL\" from \"" +
                                      InRoot("lib/qarvex/libKVZDLL.so") +
                                      "\" for entry point \"_KVZ_getDate@0\": "))
        << run.output.toStdString();
    EXPECT_EQ(run.output.count('\n'), 1) << run.output.toStdString();
}

QByteArray RealLibraryCutAt(qint64 size) {
    QFile library(QStringLiteral(REAL_KVZDLL));
    EXPECT_TRUE(library.open(QIODevice::ReadOnly));
    return library.read(size);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotALibraryTest,
    ::testing::Values(NotALibrary{"script", [] { return QByteArray("#!/bin/sh\necho not a library\n"); }},
                      NotALibrary{"empty", [] { return QByteArray(); }},
                      // Its headers whole, its code and data gone: a copy that stopped half way.
                      NotALibrary{"cutShort", [] { return RealLibraryCutAt(4096); }},
                      NotALibrary{"folder", nullptr}),
    [](const ::testing::TestParamInfo<NotALibrary>& info) { return info.param.label; });

// Where the child of a run-time error test says what ran, in order.
int reportFd = -1;

// Writes straight to the descriptor, with no stdio buffer whose contents could be lost when the
// process ends.
void Report(const std::string& what) {
    const std::string line = what + "\n";
    EXPECT_EQ(write(reportFd, line.data(), line.size()), ssize_t(line.size()));
}

struct CleanupCase {
    const char* label;
    platform::RuntimeErrorCleanup cleanup;
    const char* reported;  // what the cleanup and the presenter did, in order
};

void PrintTo(const CleanupCase& cleanupCase, std::ostream* out) { *out << cleanupCase.label; }

class RuntimeErrorCleanupTest : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(RuntimeErrorCleanupTest, RunsOnceBeforeThePresenterThenTheProgramEnds) {
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        reportFd = reports[1];
        platform::SetRuntimeErrorCleanup(GetParam().cleanup);
        platform::SetRuntimeErrorPresenter(
            [](const std::string& message) { Report("presenter: " + message); });
        // Ends the child, so the code below runs in the parent alone.
        platform::RaiseRuntimeError("first");
    }
    // The parent's own copy of the write end must go first: while it is open, the read loop would
    // never see the end of the pipe.
    close(reports[1]);
    std::string reported;
    char buffer[256];
    // Reads until the child's exit closes the last write end. Doing this before waitpid also means
    // that a child with much to report cannot block on a full pipe.
    for (ssize_t got; (got = read(reports[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, got);
    close(reports[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child exited by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), platform::kRuntimeErrorStatus);
    EXPECT_EQ(reported, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Cleanups, RuntimeErrorCleanupTest,
    ::testing::Values(CleanupCase{"runsFirst", [] { Report("cleanup"); }, "cleanup\npresenter: first\n"},
                      // A cleanup that meets a run-time error of its own (a library without the
                      // entry point it calls): that error is shown, and the cleanup is not run again.
                      CleanupCase{"raisesItself",
                                  [] {
                                      Report("cleanup");
                                      // Raised while "first" is still being handled: the presenter
                                      // gets "second", and "first" is never shown.
                                      platform::RaiseRuntimeError("second");
                                  },
                                  "cleanup\npresenter: second\n"}),
    [](const ::testing::TestParamInfo<CleanupCase>& info) { return info.param.label; });

}  // namespace
