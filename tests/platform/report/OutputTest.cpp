/*
 * Runs a one-report project through OutputSystem and its PDF and HTML renderers, checking each
 * destination, the print events, the output options dialog and the reading of project and snapshot
 * files. The fixture writes the project to a file, binds it to the output system and to a test
 * connection with two member rows, and registers the renderers so file format 0 is PDF and 1 is
 * HTML. ReportProject::execute drives OutputSystem, which generates quietly when silent and
 * otherwise shows the options dialog, a replace question and a status window. Dialog tests answer
 * from a zero-delay timer.
 */
#include "ReportTestSupport.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/HtmlRenderer.h"
#include "platform/report/OutputOptionsDialog.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PageSnapshot.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportProject.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pavilo::report;
using pavilo::report::test::Connections;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so an absent file compares
// unequal to any content.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The title prints the ReportName parameter, and each Members row prints its key and name.
const QByteArray ListProject = R"X(<reportProject><report name="Members">
  <title height="0.4"><expression x="0" y="0" width="7.5" height="0.3" size="14" expr="Param.ReportName"/></title>
  <data connection="Members"><detail height="0.2">
    <field x="0" y="0" width="1" height="0.2" source="key"/>
    <field x="1" y="0" width="3" height="0.2" source="name"/></detail></data>
  </report></reportProject>)X";

class Output : public ::testing::Test {
protected:
    void SetUp() override {
        auto& members = connections.table("Members", {{QStringLiteral("key"), ColumnType::Integer},
                                                      {QStringLiteral("name"), ColumnType::Text}});
        members.append({101, QStringLiteral("Ada Lovelace")});
        // The second name carries < and &, so the HTML test can check escaping and the PDF test
        // that the text survives unchanged.
        members.append({102, QStringLiteral("Grace Hopper <& Co>")});
        projectFile = pavilo::test::writeFile(QStringLiteral("REPORT/TEST.rav"), ListProject);
        project.setProjectFile(projectFile);
        project.setEngine(&system);
        project.setConnectionResolver(connections.resolver());
        system.addRenderer(&pdf);
        system.addRenderer(&html);
        // Silent runs skip the options dialog and status window; tests that need them turn silence
        // off.
        system.setSilent(true);
    }

    // Sets the destination and renderer index, selects the report by a name in another case and
    // sets the title parameter before executing. An ASSERT here only leaves this helper, so the
    // calling test goes on after a failure.
    void runTo(Destination destination, int format, const QString& fileName) {
        system.settings().destination = destination;
        system.settings().fileFormat = format;
        system.settings().fileName = fileName;
        ASSERT_TRUE(project.selectReport(QStringLiteral("MEMBERS")));
        project.setParam(QStringLiteral("ReportName"), QStringLiteral("Member List"));
        ASSERT_TRUE(project.execute());
    }

    Connections connections;
    QString projectFile;
    OutputSystem system;
    ReportProject project;
    PdfRenderer pdf;
    HtmlRenderer html;
};

} // namespace

TEST_F(Output, PdfHoldsTheTexts) {
    if (!test::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString file = pavilo::test::sandboxPath() + QStringLiteral("/members.pdf");
    runTo(Destination::File, 0, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must begin with the PDF signature; pdftotext then extracts its words.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const QString text = test::pdfText(file);
    for (const char* expected : {"Member List", "101", "Ada Lovelace", "Grace Hopper <& Co>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // Writing to a file leaves the status text on the generating message for the last page.
    EXPECT_EQ(system.statusText(), u"Generating page 1");
}

TEST_F(Output, HtmlHoldsTheTextsEscaped) {
    const QString file = pavilo::test::sandboxPath() + QStringLiteral("/members.html");
    runTo(Destination::File, 1, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(content.startsWith(u"<!DOCTYPE html>"));
    EXPECT_TRUE(content.contains(u">Member List</div>"));
    EXPECT_TRUE(content.contains(u">Ada Lovelace</div>"));
    EXPECT_TRUE(content.contains(u">Grace Hopper &lt;&amp; Co&gt;</div>"));
    EXPECT_EQ(content.count(u"class=\"page\""), 1);
}

TEST_F(Output, PrinterPrintsEveryCopy) {
    if (!test::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString file = pavilo::test::sandboxPath() + QStringLiteral("/printed.pdf");
    // With the printer destination, printerOutputFileName sends the printed pages to this PDF, so
    // two collated copies put each name in it twice.
    system.settings().printerOutputFileName = file;
    system.settings().copies = 2;
    system.settings().collate = true;
    runTo(Destination::Printer, 0, QString());
    EXPECT_EQ(system.statusText(), u"Printing page 1");
    const QString text = test::pdfText(file);
    EXPECT_EQ(text.count(u"Ada Lovelace"), 2) << text.toStdString();
}

TEST_F(Output, PreviewGoesThroughTheOverrideInItsFourModes) {
    QStringList modes;
    std::shared_ptr<const Document> shown;
    // The override is called in four modes, numbered 0 to 3 in that order; the document is taken
    // during Show.
    system.OverridePreview = [&](OutputSystem& s, OverrideMode mode, QWidget*& form) {
        modes << QString::number(static_cast<int>(mode));
        if (mode == OverrideMode::Show)
            shown = s.document();
    };
    runTo(Destination::Preview, 0, QString());
    EXPECT_EQ(modes, (QStringList{"0", "1", "2", "3"}));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->texts().contains(u"Ada Lovelace"));
}

TEST_F(Output, ThePageCountWindowIsGoneOnceThePreviewShows) {
    system.setSilent(false);
    system.ShowSetup = false;
    system.ShowStatus = true;
    bool statusShownWhilePreviewing = true;
    // With the status window on and the setup dialog off, no visible window named ReportStatus may
    // remain when the preview is shown.
    system.OverridePreview = [&](OutputSystem&, OverrideMode mode, QWidget*&) {
        if (mode != OverrideMode::Show)
            return;
        statusShownWhilePreviewing = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"ReportStatus" && window->isVisible())
                statusShownWhilePreviewing = true;
    };
    runTo(Destination::Preview, 0, QString());
    EXPECT_FALSE(statusShownWhilePreviewing);
}

TEST_F(Output, ProjectRunSwapsThePrintEventsAndPutsThemBack) {
    QStringList calls;
    system.OnBeforePrint = [&](OutputSystem&) { calls << "before"; };
    system.OnPrint = [&](OutputSystem&) { calls << "print"; };
    system.OnAfterPrint = [&](OutputSystem&) { calls << "after"; };
    // ReportProject::execute puts its own print events into the system for the run, so the
    // handlers set above are not called; the system still keeps the document the run made.
    runTo(Destination::File, 1, pavilo::test::sandboxPath() + QStringLiteral("/x.html"));
    EXPECT_TRUE(calls.isEmpty()); // the project's own events ran instead
    ASSERT_TRUE(system.document());
    EXPECT_TRUE(system.document()->texts().contains(u"Ada Lovelace"));
    // Bound again afterwards.
    system.settings().destination = Destination::File;
    system.execute();
    EXPECT_EQ(calls, (QStringList{"before", "print", "after"}));
}

TEST_F(Output, CodeDrawnRunRestoresBindingsAlsoOnFailure) {
    int restored = 0;
    system.OnPrint = [&](OutputSystem&) { ++restored; };
    {
        // PrintEventsScope swaps these events into the system while it lives; their OnPrint draws
        // and then throws.
        PrintEvents labels;
        labels.OnPrint = [](OutputSystem& s) {
            PageCanvas& canvas = s.canvas();
            canvas.setFont(QStringLiteral("DejaVu Sans"), 12);
            canvas.printCentered(QStringLiteral("Heading"));
            throw ReportError(QStringLiteral("label failure"));
        };
        PrintEventsScope scope(system, labels);
        system.settings().destination = Destination::Preview;
        // The ReportError passes out of execute, and the end of the scope must still put the
        // system's own OnPrint back.
        EXPECT_THROW(system.execute(), ReportError);
    }
    EXPECT_FALSE(system.running());
    system.settings().destination = Destination::File;
    system.settings().fileFormat = 1;
    system.settings().fileName = pavilo::test::sandboxPath() + QStringLiteral("/labels.html");
    // restored reaches 1 only if the system's own OnPrint is back in place.
    system.execute();
    EXPECT_EQ(restored, 1);
}

TEST_F(Output, CancelledDialogGeneratesNothing) {
    system.setSilent(false);
    system.ShowStatus = false;
    int asked = 0;
    // The setup chooser stands in for the options dialog; returning false cancels, so execute
    // returns false and OnPrint never runs.
    system.setSetupChooser([&](OutputSystem&, OutputSettings&) {
        ++asked;
        return false;
    });
    bool printed = false;
    system.OnPrint = [&](OutputSystem&) { printed = true; };
    EXPECT_FALSE(system.execute());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(printed);
}

TEST_F(Output, TheOutputOptionsDialogChoosesDestinationAndFile) {
    OutputSettings start;
    start.copies = 1;
    // Format names and filters are given in renderer order, matching the fileFormat indexes.
    OutputOptionsDialog dialog(QStringLiteral("Output Options"),
                               {pdf.displayName(), html.displayName()},
                               {pdf.filter(), html.filter()}, start);
    EXPECT_EQ(dialog.windowTitle(), u"Output Options");
    auto* file = dialog.findChild<QRadioButton*>(QStringLiteral("radioFile"));
    auto* format = dialog.findChild<QComboBox*>(QStringLiteral("comboFormat"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("editFileName"));
    auto* ok = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                   ->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(file && format && name && ok);
    EXPECT_EQ(format->itemText(0), u"Adobe Acrobat (PDF)");
    EXPECT_EQ(format->itemText(1), u"Web Page (HTML)");
    // OK follows the file name: choosing File with an empty name disables it, and entering a name
    // enables it again.
    EXPECT_TRUE(ok->isEnabled());
    file->setChecked(true);
    EXPECT_FALSE(ok->isEnabled()); // a file needs a name
    name->setText(QStringLiteral("/tmp/out.html"));
    format->setCurrentIndex(1);
    EXPECT_TRUE(ok->isEnabled());
    dialog.findChild<QSpinBox*>(QStringLiteral("spinCopies"))->setValue(3);
    // settings() reads the widgets' current state back into an OutputSettings.
    const OutputSettings chosen = dialog.settings();
    EXPECT_EQ(chosen.destination, Destination::File);
    EXPECT_EQ(chosen.fileFormat, 1);
    EXPECT_EQ(chosen.fileName, u"/tmp/out.html");
    EXPECT_EQ(chosen.copies, 3);
}

// Printing to a file that is there already asks first; No goes back to the dialog and leaves
// the file as it was, Yes replaces it.
TEST_F(Output, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const QString target = pavilo::test::writeFile(QStringLiteral("bid12.pdf"), "the receipt");
    system.setSilent(false);
    system.ShowStatus = false;
    system.settings().destination = Destination::File;
    system.settings().fileFormat = 0;
    system.settings().fileName = target;
    // Message boxes take scripted answers in order: the first replace question gets No, the second
    // Yes.
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::No).answer(pavilo::dialogs::Button::Yes);
    bool stayedAfterNo = false;
    // The timer fires once the modal options dialog's event loop runs and clicks OK twice; the
    // first click, answered No, must leave the dialog open and the file untouched.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OutputOptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        stayedAfterNo = dialog->isVisible();
        EXPECT_EQ(fileBytes(target), "the receipt");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(project.selectReport(QStringLiteral("Members")));
    EXPECT_TRUE(project.execute());
    EXPECT_TRUE(stayedAfterNo);
    // Two questions were asked, one per OK; the first must be the replace question for this path.
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[0].text, OutputOptionsDialog::ReplaceQuestion(target));
    // After Yes the old text is replaced by a PDF.
    EXPECT_TRUE(fileBytes(target).startsWith("%PDF"));
}

TEST_F(Output, NoIsTheAnswerWhenNothingElseIsSaidAndCancelWritesNothing) {
    const QString target = pavilo::test::writeFile(QStringLiteral("labels.html"), "<p>kept</p>");
    system.setSilent(false);
    system.ShowStatus = false;
    system.settings().destination = Destination::File;
    system.settings().fileFormat = 1;
    system.settings().fileName = target;
    // With nothing scripted, the question takes its default button, here No: the dialog stays,
    // Cancel then ends the run, execute returns false and the file keeps its text.
    pavilo::dialogs::ScriptedAnswers answers; // the question's default button answers
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OutputOptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    ASSERT_TRUE(project.selectReport(QStringLiteral("Members")));
    EXPECT_FALSE(project.execute());
    EXPECT_EQ(answers.texts(), QStringList{OutputOptionsDialog::ReplaceQuestion(target)});
    EXPECT_EQ(fileBytes(target), "<p>kept</p>");
}

TEST_F(Output, AFileThatCannotBeWrittenIsNamedAndNothingIsLeftBehind) {
    // The folder does not exist; writing into it must fail with the file's path in the message,
    // for PDF and HTML alike, and must not create the folder.
    const QString folder = pavilo::test::sandboxPath() + QStringLiteral("/no-such-folder");
    for (const int format : {0, 1}) {
        const QString target =
            folder + (format == 0 ? QStringLiteral("/out.pdf") : QStringLiteral("/out.html"));
        system.settings().destination = Destination::File;
        system.settings().fileFormat = format;
        system.settings().fileName = target;
        ASSERT_TRUE(project.selectReport(QStringLiteral("Members")));
        try {
            project.execute();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.message().contains(target)) << error.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST_F(Output, ReportNamesMatchWithoutRegardToCaseAndUnknownSelectsNone) {
    EXPECT_TRUE(project.selectReport(QStringLiteral("members")));
    // An unknown name returns false and clears the earlier selection, so execute has nothing to
    // run.
    EXPECT_FALSE(project.selectReport(QStringLiteral("Nothing")));
    EXPECT_EQ(project.selectedReport(), nullptr);
    EXPECT_FALSE(project.execute());
}

TEST(ReportProjectFile, MissingOrBadFileNamesItsFullPathAndIsNotKept) {
    ReportProject project;
    project.setProjectFile(QStringLiteral("REPORT/ABSENT.rav"));
    // The message must name the path made absolute against the current directory.
    const QString fullPath = QFileInfo(QStringLiteral("REPORT/ABSENT.rav")).absoluteFilePath();
    try {
        // Selecting a report reads the project file, so the absent file is reported here.
        project.selectReport(QStringLiteral("X"));
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(fullPath)) << e.message().toStdString();
    }
    const QString bad =
        pavilo::test::writeFile(QStringLiteral("BAD.rav"), "<reportProject><report");
    project.setProjectFile(bad);
    try {
        project.open();
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
    }
    // A file that fails to load leaves the project closed, so once the file is rewritten the next
    // selectReport reads it again instead of keeping the failure.
    EXPECT_FALSE(project.isOpen());
    pavilo::test::writeFile(QStringLiteral("BAD.rav"),
                            R"X(<reportProject><report name="Fixed"/></reportProject>)X");
    EXPECT_TRUE(project.selectReport(QStringLiteral("fixed"))); // tried again, now readable
}

TEST(PageSnapshot, RoundTripsAndRejectsDamagedFiles) {
    Document document;
    document.title = QStringLiteral("Snap");
    PageCanvas canvas(document);
    canvas.setFont(QStringLiteral("DejaVu Sans"), 11, true);
    canvas.printLeft(QStringLiteral("Hello"), 1);
    canvas.line(0.5, 1, 8, 1);
    // Operations drawn after setPreviewOnly(true) are marked preview-only; the box follows the
    // text and the line, so it is the third operation of page 1.
    canvas.setPreviewOnly(true);
    canvas.box(QRectF(1, 2, 2, 1), PenSpec{Qt::green, 1});
    canvas.newPage();
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    canvas.image(QRectF(1, 1, 1, 1), picture);

    const QByteArray data = saveSnapshot(document);
    const Document back = loadSnapshot(data, QStringLiteral("x.ndr"));
    ASSERT_EQ(back.pageCount(), 2);
    EXPECT_EQ(back.title, u"Snap");
    EXPECT_EQ(back.pages[0].texts(), QStringList{"Hello"});
    EXPECT_TRUE(back.pages[0].findTexts("Hello").front()->font.bold);
    EXPECT_TRUE(back.pages[0].ops[2].previewOnly);
    // The image keeps its pixels through saving: its first pixel on page 2 is still red.
    EXPECT_EQ(std::get<ImageOp>(back.pages[1].ops[0].shape).image.pixelColor(0, 0),
              QColor(Qt::red));

    // Plain text, a cut-off half, one extra trailing byte and empty data must all be refused, each
    // naming the path given to loadSnapshot; the extra byte shows that trailing data is not
    // ignored.
    for (const QByteArray& damaged :
         {QByteArray("not a report"), data.left(data.size() / 2), data + "x", QByteArray()}) {
        try {
            loadSnapshot(damaged, QStringLiteral("/some/file.ndr"));
            ADD_FAILURE() << "accepted damaged data of " << damaged.size() << " bytes";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(u"/some/file.ndr"));
        }
    }
}
