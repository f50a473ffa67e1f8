// The final message of a save for the outcomes the page tests do not reach on the road.
#include "save/SaveMessage.h"
#include "frame/DialogTemplate.h"

#include <QTest>

#include <algorithm>
#include <vector>

using zr::SaveMessage;
using zr::SaveResult;
using zr::recover::OutputForm;
using zr::recover::RecoverError;

// Registers the vector of results as a metatype so that QTest::addColumn and QFETCH can carry a
// whole run's outcomes in one data column.
Q_DECLARE_METATYPE(std::vector<SaveResult>)

namespace {

// Builds one archive's outcome from its counts. endFound starts true, so the "Not a clean run"
// line for a missing end appears only in rows that clear it. A report path is set only when an
// output exists: folder "/out" gives "/out/report.txt", which the expected texts quote after the
// output's own line.
SaveResult Result(const char* archive, const char* folder, int verified, int notVerified, int damaged,
                  const std::string& output) {
    SaveResult result;
    result.archivePath = QString::fromUtf8(archive);
    result.destinationFolder = QString::fromUtf8(folder);
    result.summary.verified = verified;
    result.summary.notVerified = notVerified;
    result.summary.damaged = damaged;
    result.summary.outputPath = output;
    result.summary.endFound = true;
    // An empty output leaves reportPath empty, which is how the "nothing could be saved" row gets
    // no Report line.
    if (!output.empty())
        result.summary.reportPath = std::string(folder) + "/report.txt";
    return result;
}

// An outcome with no counts, no output and an ArchiveRead failure. The message quotes
// failureMessage after the archive's file name alone, as in "b.zip: The archive could not be
// read.", never its folder.
SaveResult Failed(const char* archive, const char* folder) {
    SaveResult result = Result(archive, folder, 0, 0, 0, {});
    result.summary.failure = RecoverError::ArchiveRead;
    result.summary.failureMessage = "The archive could not be read.";
    return result;
}

} // namespace

// Table-driven checks of SaveMessage::Compose: each row gives the output form, the number of zip
// files in the run, the outcomes that came back, and the exact text and folder expected.
class SaveMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The archives column may be larger than the number of results; the rows below read the
    // difference as zip files never reached. The folder column is empty whenever no folder is to
    // be offered.
    void compose_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("archives");
        QTest::addColumn<std::vector<SaveResult>>("results");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");

        // The two forms are passed as ints and cast back in compose(). Their wording differs: the
        // repaired-archive form says "Damaged files, left out of the repaired archive" and "Other
        // files left out", the recovered-files form "Damaged files" and "Files left out".
        const int standard = static_cast<int>(OutputForm::RepairedArchive);
        const int advanced = static_cast<int>(OutputForm::RecoveredFiles);
        // With one archive there are no "Zip files" counts; the output and report are named, and
        // the folder offered is the destination "/out", not the output file.
        QTest::newRow("entries not verified are counted apart")
            << standard << 1 << std::vector{Result("/in/a.zip", "/out", 2, 1, 0, "/out/a_repaired.zip")}
            << QStringLiteral(
                   "Recovery process completed.\n\n"
                   "Verified files: 2\nFiles not verified (see the report): 1\nDamaged files, left out of the "
                   "repaired archive: 0\nOther files left out: 0\n\n"
                   "Repaired zip file: /out/a_repaired.zip\nReport: /out/report.txt\n\n"
                   "Do you want to open the output folder?")
            << QStringLiteral("/out");
        // Clearing endFound adds the "Not a clean run" sentence. In the recovered-files form the
        // folder offered is the recovered folder itself, "/out/a_recovered".
        SaveResult cut = Result("/in/a.zip", "/out", 2, 1, 0, "/out/a_recovered");
        cut.summary.endFound = false;
        QTest::newRow("an archive without its end is not a clean run, unverified files counted apart")
            << advanced << 1 << std::vector{cut}
            << QStringLiteral("Recovery process completed.\n\n"
                              "Verified files: 2\nFiles not verified (see the report): 1\n"
                              "Damaged files: 0\nFiles left out: 0\n"
                              "Not a clean run: the end of the zip file was not found, so files after the end of "
                              "the data may be lost.\n\n"
                              "Recovered files folder: /out/a_recovered\nReport: /out/report.txt\n\n"
                              "Do you want to open the output folder?")
            << QStringLiteral("/out/a_recovered");
        // With two archives the counts are summed: verified 2 + 11 = 13, not verified 1 + 0 = 1.
        // Both count as saved with damage, one for its missing end and one for its two missing
        // names. The outputs are not named one by one; only the shared folder is.
        SaveResult split = Result("/in/b.zip", "/out", 11, 0, 0, "/out/b_repaired.zip");
        split.summary.missingNames = {"one.txt", "two.txt"};
        QTest::newRow("files the directory names but that are gone make several archives not clean")
            << standard << 2 << std::vector{cut, split}
            << QStringLiteral("Recovery process completed.\n\n"
                              "Zip files: 2\nSaved with damage: 2\n\n"
                              "Verified files: 13\nFiles not verified (see the report): 1\n"
                              "Damaged files, left out of the repaired archive: 0\nOther files left out: 0\n"
                              "Not a clean run: zip files whose end was not found: 1\n"
                              "Not a clean run: files the zip file names but that were not found: 2\n\n"
                              "Output folder: /out\n\n"
                              "Do you want to open the output folder?")
            << QStringLiteral("/out");
        // A lost part is quoted as its name, its reason, and its counts of lost and damaged
        // entries. With notVerified at 0 the expected text has no "Files not verified" line at
        // all.
        SaveResult parts = Result("/in/set.zip", "/out", 5, 0, 1, "/out/set_repaired.zip");
        parts.summary.partsRead = {"set.z01", "set.zip"};
        parts.summary.partsLost = {{1, "set.z02", "is missing", true, 3, 1}};
        QTest::newRow("a split archive names the part it lost")
            << standard << 1 << std::vector{parts}
            << QStringLiteral(
                   "Recovery process completed.\n\n"
                   "Verified files: 5\nDamaged files, left out of the repaired archive: 1\nOther files left out: 0\n\n"
                   "set.z02 is missing: 3 entries lost, 1 damaged.\n\n"
                   "Repaired zip file: /out/set_repaired.zip\nReport: /out/report.txt\n\n"
                   "Do you want to open the output folder?")
            << QStringLiteral("/out");
        // No output at all gives the two-sentence message and an empty folder, so nothing is
        // offered to open.
        QTest::newRow("nothing could be saved")
            << advanced << 1 << std::vector{Result("/in/a.zip", "/out", 0, 0, 0, {})}
            << QStringLiteral("Recovery process completed.\n\nNo recovered file was saved.") << QString();
        // One archive saved and one failed: the failure is listed by file name, with the sentence
        // that the zip files were not changed. The folder is still offered, as one output exists.
        QTest::newRow("one of several failed")
            << standard << 2
            << std::vector{Result("/in/a.zip", "/out", 3, 0, 1, "/out/a_repaired.zip"), Failed("/in/b.zip", "/out")}
            << QStringLiteral(
                   "Recovery process completed.\n\n"
                   "Zip files: 2\nSaved with damage: 1\nFailed: 1\n\n"
                   "Verified files: 3\nDamaged files, left out of the repaired archive: 1\nOther files left out: 0\n\n"
                   "Zip files that failed:\nb.zip: The archive could not be read.\n"
                   "The zip files themselves were not changed.\n\n"
                   "Output folder: /out\n\n"
                   "Do you want to open the output folder?")
            << QStringLiteral("/out");
        // Outputs in two different folders: no single folder can be offered, so the message ends
        // with a sentence instead of the question, and the folder is empty.
        QTest::newRow("several folders are not offered")
            << advanced << 2
            << std::vector{Result("/a/x.zip", "/a", 1, 0, 0, "/a/x_recovered"),
                           Result("/b/y.zip", "/b", 1, 0, 0, "/b/y_recovered")}
            << QStringLiteral("Recovery process completed.\n\n"
                              "Zip files: 2\nSaved whole: 2\n\n"
                              "Verified files: 2\nDamaged files: 0\nFiles left out: 0\n\n"
                              "Output files were saved in the folders of the zip files.")
            << QString();
        // Three zip files but one result: the headline becomes "stopped" and "Not reached: 2" is 3
        // − 1.
        QTest::newRow("stopped between archives")
            << standard << 3 << std::vector{Result("/in/a.zip", "/out", 1, 0, 0, "/out/a_repaired.zip")}
            << QStringLiteral(
                   "Recovery process stopped.\n\n"
                   "Zip files: 3\nSaved whole: 1\nNot reached: 2\n\n"
                   "Verified files: 1\nDamaged files, left out of the repaired archive: 0\nOther files left out: 0\n\n"
                   "Output folder: /out\n\n"
                   "Do you want to open the output folder?")
            << QStringLiteral("/out");
        // When every archive failed, the headline is "failed", there is no output folder and no
        // question, and the folder is empty.
        QTest::newRow("every archive failed")
            << standard << 2 << std::vector{Failed("/in/a.zip", "/out"), Failed("/in/b.zip", "/out")}
            << QStringLiteral(
                   "Recovery process failed.\n\n"
                   "Zip files: 2\nFailed: 2\n\n"
                   "Verified files: 0\nDamaged files, left out of the repaired archive: 0\nOther files left out: 0\n\n"
                   "Zip files that failed:\na.zip: The archive could not be read.\nb.zip: The archive could not be "
                   "read.\n"
                   "The zip files themselves were not changed.")
            << QString();
    }

    // Runs each row: composes the message with texts taken from the loaded dialog template and
    // compares both the text and the folder to open.
    void compose() {
        QFETCH(int, mode);
        QFETCH(int, archives);
        QFETCH(std::vector<SaveResult>, results);
        QFETCH(QString, text);
        QFETCH(QString, folder);
        // Compose takes its wording from these texts, so a change to the template's texts shows up
        // as a mismatch here.
        const auto texts = zr::DialogTemplate::Load(132).texts;
        const SaveMessage message = SaveMessage::Compose(texts, static_cast<OutputForm>(mode), archives, results);
        QCOMPARE(message.text, text);
        QCOMPARE(message.folderToOpen, folder);
    }

    // However many zip files fail or meet a wrong password, the message keeps to a few lines: it counts every
    // outcome, names the first few, and offers the summary, which names them all.
    void longListsStayShort_data() {
        // failed is the number of zip files that fail and, as many again, of zip files with a
        // wrong password. lines is the expected number of lines in the message. more is the "… and
        // N more" line, empty when every name fits.
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("more");
        // Five fit in full: 32 lines with no "more" line.
        QTest::newRow("five are all named") << 5 << 32 << QString();
        // 80 and 4000 give the same 34 lines: five are named, and the rest are counted, 80 − 5 =
        // 75 and 4000 − 5 = 3995.
        QTest::newRow("eighty") << 80 << 34 << QStringLiteral("… and 75 more: see the summary");
        QTest::newRow("thousands") << 4000 << 34 << QStringLiteral("… and 3995 more: see the summary");
    }
    // Builds the run: failed outcomes with long reasons, the same number of locked outcomes, and
    // zip files never reached. It then checks the line count, line width, counts, "more" lines and
    // the summary offer.
    void longListsStayShort() {
        QFETCH(int, failed);
        QFETCH(int, lines);
        QFETCH(QString, more);
        std::vector<SaveResult> results;
        for (int i = 0; i < failed; ++i) {
            SaveResult result = Failed(qPrintable(QStringLiteral("/in/%1.zip").arg(i)), "/out");
            result.summary.failureMessage = std::string(400, 'x'); // a long reason keeps to two lines of the box
            results.push_back(result);
        }
        SaveResult locked = Result("/in/locked.zip", "/out", 1, 0, 0, "/out/locked_repaired.zip");
        locked.summary.wrongPassword = 3; // left out, as nothing of them was decrypted
        locked.summary.leftOut = 3;
        for (int i = 0; i < failed; ++i)
            results.push_back(locked);
        // With failed = 80 this gives 460 zip files and 160 results, so 300 are not reached
        // whatever the row.
        const int archives = 2 * failed + 300; // the rest never reached
        const auto texts = zr::DialogTemplate::Load(132).texts;
        // A summary path is passed, so the message ends by offering the summary rather than a
        // folder.
        const SaveMessage message = SaveMessage::Compose(texts, OutputForm::RepairedArchive, archives, results,
                                                         QStringLiteral("/out/zip-repair-summary.txt"));
        // Splitting on newlines counts blank lines too, so the expected counts include the blank
        // separators.
        const QStringList shown = message.text.split(u'\n');
        QCOMPARE(shown.size(), lines);
        // 160 characters is the width each line may take; the 400-character reasons must be cut to
        // fit it.
        QVERIFY(std::all_of(shown.begin(), shown.end(), [](const QString& line) { return line.size() <= 160; }));
        // %2 appears twice and .arg replaces both. The locked outcomes, with files left out, are
        // what make "Saved with damage" equal to failed.
        QVERIFY(message.text.contains(QStringLiteral("Zip files: %1\nSaved with damage: %2\nFailed: %2\n"
                                                     "Not reached: 300\n")
                                          .arg(archives)
                                          .arg(failed)));
        // The "more" line appears twice, once for the failed list and once for the wrong-password
        // list, as each holds failed entries.
        if (!more.isEmpty())
            QCOMPARE(message.text.count(more), 2);
        QVERIFY(message.text.endsWith(QStringLiteral("Summary of the run: /out/zip-repair-summary.txt\n\n"
                                                     "Do you want to open the summary?")));
        // The summary path given to Compose is what the page is told to open on Yes.
        QCOMPARE(message.summaryToOpen, QStringLiteral("/out/zip-repair-summary.txt"));
    }

    // A summary that could not be written is named by the folder it was meant for; nothing is offered to open.
    void unwrittenSummaryIsSaid() {
        // Compose gets an empty summary path and "/in" as the folder the summary was meant for.
        const auto texts = zr::DialogTemplate::Load(132).texts;
        const SaveMessage message =
            SaveMessage::Compose(texts, OutputForm::RecoveredFiles, 2,
                                 {Failed("/in/a.zip", "/out"), Failed("/in/b.zip", "/out")}, {}, QStringLiteral("/in"));
        // QVERIFY2 prints the whole message when the ending differs, so the actual wording shows
        // in the test log.
        QVERIFY2(message.text.endsWith(QStringLiteral("The summary of the run could not be written into /in.")),
                 qPrintable(message.text));
        // With no summary written, nothing is offered to open.
        QVERIFY(message.summaryToOpen.isEmpty());
    }
};

// No widget is shown here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(SaveMessageTest)
#include "SaveMessageTest.moc"
