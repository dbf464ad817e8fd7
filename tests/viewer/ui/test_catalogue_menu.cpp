// The catalogue as the user manages it: the hint of the empty window, the catalogue following
// voicings that quenmoor-cli makes, renames and deletes, "Rename voicing…" and "Delete voicing…"
// on a hand-made root (a refused rename leaves the voicing whole), and the voicing shown last
// shown again at the next start.

#include "quenmoor/platform/files.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

class CatalogueMenuTest : public ::testing::Test {
  protected:
    void startUp() {
        form = std::make_unique<MainWindow>(program);
        form->hooks().showSplash = {};
        form->hooks().message = [this](const std::string& text) { messages.push_back(text); };
        form->hooks().confirm = [this](const std::string& question) {
            questions.push_back(question);
            return true;
        };
        form->hooks().trash = [this](const fs::path& folder) {
            fs::rename(folder, trash.path() / folder.filename());
            return true;
        };
        form->askVoicingName = [this](const QString&) { return newName; };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->startUp();
    }
    QStringList listed() const {
        auto* combo = form->findChild<QComboBox*>("Listings");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    QLabel* hint() const { return form->findChild<QLabel*>("EmptyHint"); }
    // The command-line tool, run as a user would run it beside the open window.
    void tool(const QStringList& args) {
        QProcess run;
        run.start(QStringLiteral(QUENMOOR_BINARY_DIR "/app/quenmoor-cli"),
                  args + QStringList{"--root", QString::fromStdString(temp.root().root.string())});
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    void makeVoicing(const std::string& name) {
        fs::create_directories(temp.root().matrices() / name);
        test::writeFile(temp.root().matrices() / name / (name + ".vec"), std::vector<std::uint8_t>(64, 1));
    }

    test::TempRoot temp;
    test::TempFolder trash;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<MainWindow> form;
    std::vector<std::string> messages, questions;
    QString newName;
};

TEST_F(CatalogueMenuTest, TheEmptyWindowsHintGoesOnceTheToolMakesAVoicingAndTheCatalogueFollowsIt) {
    startUp();
    ASSERT_TRUE(hint()->isVisible());
    EXPECT_EQ(hint()->text(),
              "No voicings yet: press Process New Voicing to make one from the demo recording");
    // It lies on the curtain, over nothing the curtain leaves in reach.
    const QRect curtain = form->findChild<QWidget*>("Blanker")->geometry();
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != hint() && control->isVisible() && !curtain.contains(control->geometry()))
            EXPECT_FALSE(hint()->geometry().intersects(control->geometry()))
                << control->objectName().toStdString();

    test::writeFile(temp.root().waves() / "take.wav", test::toneRecording());
    tool({"process"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == QStringList{"take"}; }, 5000))
        << listed().join(',').toStdString();
    EXPECT_FALSE(hint()->isVisible());

    form->findChild<QComboBox*>("Listings")->setCurrentIndex(0);
    ASSERT_EQ(form->state().loaded.voicingName, "take");
    tool({"rename", "take", "Low C"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == QStringList{"Low C"}; }, 5000));
    // The voicing shown went away under the window: its curtain comes down, as at start-up.
    EXPECT_TRUE(form->state().loaded.voicingName.empty());
    EXPECT_TRUE(form->findChild<QWidget*>("Blanker")->isVisible());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(CatalogueMenuTest, RenameAndDeleteTheChosenVoicing) {
    makeVoicing("a take");
    makeVoicing("other");
    startUp();
    form->findChild<QComboBox*>("Listings")->setCurrentIndex(0);
    ASSERT_EQ(form->state().loaded.voicingName, "a take");

    // The hand-made voicing has no pictures or noise: loading it says so; nothing else is said.
    messages.clear();
    newName = "bad.name";
    form->renameVoicingClicked();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("cannot hold any of"));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "a take" / "a take.vec"));
    EXPECT_EQ(form->state().loaded.voicingName, "a take");

    newName = "Sung A";
    form->renameVoicingClicked();
    EXPECT_EQ(listed(), QStringList({"other", "Sung A"}));
    EXPECT_EQ(form->state().loaded.voicingName, "Sung A");
    EXPECT_EQ(form->findChild<QComboBox*>("Listings")->currentText(), "Sung A");
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "Sung A" / "Sung A.vec"));

    form->deleteVoicingClicked();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0], HasSubstr("\"Sung A\""));
    EXPECT_TRUE(fs::exists(trash.path() / "Sung A" / "Sung A.vec"));
    EXPECT_EQ(listed(), QStringList({"other"}));
    EXPECT_TRUE(form->state().loaded.voicingName.empty());
    EXPECT_TRUE(form->findChild<QWidget*>("Blanker")->isVisible());
}

TEST_F(CatalogueMenuTest, TheVoicingShownLastIsShownAgainAtTheNextStart) {
    makeVoicing("a");
    makeVoicing("b");
    const auto cfg = test::readFile(temp.root().source() / "device.cfg");
    startUp();
    EXPECT_EQ(form->state().catalogue.listingsChosen, -1);
    form->findChild<QComboBox*>("Listings")->setCurrentIndex(1);
    form.reset();

    startUp();
    EXPECT_EQ(form->state().loaded.voicingName, "b");
    EXPECT_EQ(form->findChild<QComboBox*>("Listings")->currentText(), "b");
    // Kept in the program's own settings file, never in the user's device.cfg.
    EXPECT_EQ(test::readFile(temp.root().source() / "device.cfg"), cfg);
    const auto ini = test::readFile(temp.root().source() / "quenmoor.ini");
    EXPECT_THAT(std::string(ini.begin(), ini.end()), HasSubstr("last_voicing=b"));
}

} // namespace
