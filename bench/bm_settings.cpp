// The settings store on a large Quillon.reg: 500,000 comment lines inside the
// key (about 50 MB) and a few values after them. The calls an option click
// and a start-up make: one write (a click), one read on a file that has not
// changed for a while, one read soon after a write (the store then compares
// the file's bytes), and the reads of a start-up after another program
// changed the file (everything read and parsed once).

#include "core/util/AppDir.h"
#include "settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kCommentLines = 500000;

class LargeSettingsFile
{
public:
    LargeSettingsFile()
    {
        QByteArray bytes =
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n";
        const QByteArray comment = "; " + QByteArray(96, 'c') + "\r\n";
        bytes.reserve(bytes.size() + kCommentLines * comment.size() + 200);
        for (int i = 0; i < kCommentLines; ++i)
            bytes += comment;
        bytes += "\"SkipHiddenFiles\"=dword:00000001\r\n\"MBsValue\"=dword:00000032\r\n";
        m_bytes = bytes;
        rewrite();
        setAppDirOverride(m_dir.path());
    }
    ~LargeSettingsFile() { setAppDirOverride(QString()); }

    // Writes the file again in place, as another program might.
    void rewrite() const
    {
        QFile file(m_dir.filePath(QStringLiteral("Quillon.reg")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_bytes) != m_bytes.size())
            qFatal("cannot write the settings file");
    }

    qint64 size() const { return m_bytes.size(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

void label(benchmark::State& state, const LargeSettingsFile& file)
{
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

// A click on an option: one write.
void BM_WriteCall(benchmark::State& state)
{
    const LargeSettingsFile file;
    (void)regReadInteger(QStringLiteral("MBsValue"), 50);
    bool value = false;
    for (auto _ : state) {
        regWriteBool(QStringLiteral("SkipHiddenFiles"), value);
        value = !value;
    }
    label(state, file);
}

// A read of a file that nobody changed for a few seconds.
void BM_ReadCall(benchmark::State& state)
{
    const LargeSettingsFile file;
    QThread::msleep(2500);
    (void)regReadInteger(QStringLiteral("MBsValue"), 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(regReadBool(QStringLiteral("SkipHiddenFiles"), true));
    label(state, file);
}

// A read soon after the file was written.
void BM_ReadCallJustAfterAWrite(benchmark::State& state)
{
    const LargeSettingsFile file;
    regWriteBool(QStringLiteral("SkipHiddenFiles"), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(regReadBool(QStringLiteral("SkipHiddenFiles"), true));
    label(state, file);
}

// The reads of a start-up, after another program changed the file.
void BM_StartUpReadsAfterOutsideChange(benchmark::State& state)
{
    const LargeSettingsFile file;
    const QStringList names{QStringLiteral("RecursiveScanFolders"),
                            QStringLiteral("SendTo"),
                            QStringLiteral("ExcludeIPs"),
                            QStringLiteral("NotifyMeOnNewVersions"),
                            QStringLiteral("AlwaysShowMessageOnceScanFinished"),
                            QStringLiteral("SkipFilesBiggerThan"),
                            QStringLiteral("SkipSystemFiles"),
                            QStringLiteral("SkipHiddenFiles"),
                            QStringLiteral("MBsValue"),
                            QStringLiteral("Form1_Max"),
                            QStringLiteral("Form1_X"),
                            QStringLiteral("Form1_Y")};
    for (auto _ : state) {
        state.PauseTiming();
        file.rewrite();
        state.ResumeTiming();
        for (const QString& name : names)
            benchmark::DoNotOptimize(regReadInteger(name, 1));
    }
    label(state, file);
}

} // namespace

BENCHMARK(BM_WriteCall)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadCall)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadCallJustAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpReadsAfterOutsideChange)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
