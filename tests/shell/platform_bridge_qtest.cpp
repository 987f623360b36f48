// The shell's side of the platform bridge on real Qt objects (the offscreen
// platform, no display). The panels: the filter choice rewrites the name,
// the chosen name gets the format's extension, one question about replacing
// the final name, too long paths refused, the export panel keeping its
// folder, name and format. The clipboard: cut to what the core holds.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/PlatformBridge.h"
#include "shell/qt/FilePanels.h"
#include "shell/qt/QtPlatformBridge.h"

namespace {

// One application for the run, gone before the process exits.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[32] = "shell_panel_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};
const auto* const qtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

// Plays the user's part while a panel runs its own event loop: each step
// acts on the next modal window of its class, once. Whatever is still open
// after the time limit is rejected, so a test never hangs.
class UserScript {
 public:
  struct Step {
    const char* className;
    std::function<void(QWidget*)> act;
  };

  explicit UserScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    start_ = std::chrono::steady_clock::now();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }

  bool Finished() const { return next_ == steps_.size(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (std::chrono::steady_clock::now() - start_ > std::chrono::seconds(10)) {
      if (modal != nullptr) QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
      return;
    }
    if (modal == nullptr || modal == last_ || Finished() || !modal->inherits(steps_[next_].className)) return;
    last_ = modal;
    steps_[next_++].act(modal);
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  QWidget* last_ = nullptr;
  QTimer timer_;
  std::chrono::steady_clock::time_point start_;
};

QLineEdit* NameField(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
QComboBox* TypeChooser(QWidget* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }

// What the Save (or Open) button does.
void Accept(QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); }

void Answer(QWidget* box, QMessageBox::StandardButton button) {
  static_cast<QMessageBox*>(box)->button(button)->click();
}

class FilePanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brillora-panels-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = QString::fromLocal8Bit(pattern);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder.toStdString(), ignored);
  }
  void Touch(const QString& name) { std::ofstream((folder + "/" + name).toStdString()) << "x"; }

  QString folder;
};

TEST_F(FilePanelsTest, ChoosingAFormatRewritesTheNameAndTheChosenNameGetsItsExtension) {
  ExportPanel panel(nullptr);
  QString nameAfterChoice;
  UserScript user({{"QFileDialog", [&](QWidget* dialog) {
                      ASSERT_NE(NameField(dialog), nullptr);
                      ASSERT_NE(TypeChooser(dialog), nullptr);
                      NameField(dialog)->setText(QStringLiteral("d.gem"));
                      // GEM -> ASC -> OBJ -> STL, as the user picks it.
                      for (int i = 0; i < 3; ++i) QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);
                      nameAfterChoice = NameField(dialog)->text();
                      NameField(dialog)->setText(QStringLiteral("plain"));
                      Accept(dialog);
                    }}});
  QString chosen;
  ASSERT_TRUE(panel.Run(folder, QStringLiteral("round"), &chosen));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(nameAfterChoice, QStringLiteral("d.stl"));
  EXPECT_EQ(chosen, folder + "/plain.stl");
}

TEST_F(FilePanelsTest, TheExportPanelAsksOnceAboutTheFinalNameAndKeepsItsChoices) {
  ExportPanel panel(nullptr);
  // First use: "d" as OBJ.
  UserScript first({{"QFileDialog", [&](QWidget* dialog) {
                       QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);
                       QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);
                       NameField(dialog)->setText(QStringLiteral("d"));
                       Accept(dialog);
                     }}});
  QString chosen;
  ASSERT_TRUE(panel.Run(folder, QStringLiteral("round"), &chosen));
  EXPECT_EQ(chosen, folder + "/d.obj");

  // The file now exists. The next use starts with the same name and format;
  // accepting asks once (the dialog itself does not), No returns to the
  // panel, and a second accept with Yes takes the name.
  Touch(QStringLiteral("d.obj"));
  int questions = 0;
  QString startName, startFilter;
  auto acceptAsIs = [&](QWidget* dialog) { Accept(dialog); };
  UserScript second({
      {"QFileDialog",
       [&](QWidget* dialog) {
         startName = NameField(dialog)->text();
         startFilter = static_cast<QFileDialog*>(dialog)->selectedNameFilter();
         acceptAsIs(dialog);
       }},
      {"QMessageBox", [&](QWidget* box) { ++questions, Answer(box, QMessageBox::No); }},
      {"QFileDialog", acceptAsIs},
      {"QMessageBox", [&](QWidget* box) { ++questions, Answer(box, QMessageBox::Yes); }},
  });
  chosen.clear();
  ASSERT_TRUE(panel.Run(QString(), QStringLiteral("round"), &chosen));
  EXPECT_TRUE(second.Finished());
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(startName, QStringLiteral("d.obj"));
  EXPECT_EQ(startFilter, QStringLiteral("OBJ 3D model (*.obj *.OBJ)"));
  EXPECT_EQ(chosen, folder + "/d.obj");
}

TEST_F(FilePanelsTest, AnEmptyExportNameProposesTheDesignsNameNeverTheFolders) {
  ExportPanel panel(nullptr);
  QString atStart, afterChoice, afterClearing;
  UserScript user({{"QFileDialog", [&](QWidget* dialog) {
                      atStart = NameField(dialog)->text();
                      for (int i = 0; i < 3; ++i) QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);  // STL
                      afterChoice = NameField(dialog)->text();
                      // Emptied by the user, then another format chosen.
                      NameField(dialog)->clear();
                      QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);  // DXF
                      afterClearing = NameField(dialog)->text();
                      Accept(dialog);
                    }}});
  QString chosen;
  ASSERT_TRUE(panel.Run(folder, QStringLiteral("Round brilliant"), &chosen));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(atStart, QStringLiteral("Round brilliant.gem"));
  EXPECT_EQ(afterChoice, QStringLiteral("Round brilliant.stl"));
  EXPECT_EQ(afterClearing, QStringLiteral("Round brilliant.dxf"));
  EXPECT_EQ(chosen, folder + "/Round brilliant.dxf");

  // A design without a name.
  ExportPanel fresh(nullptr);
  UserScript second({{"QFileDialog", [&](QWidget* dialog) {
                        atStart = NameField(dialog)->text();
                        Accept(dialog);
                      }}});
  ASSERT_TRUE(fresh.Run(folder, QString(), &chosen));
  EXPECT_EQ(atStart, QStringLiteral("Untitled.gem"));
  EXPECT_EQ(chosen, folder + "/Untitled.gem");
}

TEST_F(FilePanelsTest, ANameEndingInAnotherFormatsExtensionExportsThatFormat) {
  // Typed while STL is the chosen format.
  const struct {
    const char* typed;
    const char* chosen;
    const char* nextFilter;  // where the next use starts
  } rows[] = {
      {"x.asc", "x.asc", "GemCad ASCII (*.asc *.ASC)"},
      {"x.GEM", "x.GEM", "GemCad GEM (*.gem *.GEM)"},
      {"x.dxf", "x.dxf", "Autodesk DXF (*.dxf *.DXF)"},
      {"x.brl", "x.brl.stl", "STL 3D model (*.stl *.STL)"},
      {"x", "x.stl", "STL 3D model (*.stl *.STL)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    ExportPanel panel(nullptr);
    QString startFilter;
    QString chosen;
    {
      UserScript user({{"QFileDialog", [&](QWidget* dialog) {
                          for (int i = 0; i < 3; ++i) QTest::keyClick(TypeChooser(dialog), Qt::Key_Down);
                          NameField(dialog)->setText(QString::fromLatin1(row.typed));
                          Accept(dialog);
                        }}});
      ASSERT_TRUE(panel.Run(folder, QStringLiteral("round"), &chosen));
      EXPECT_TRUE(user.Finished());
    }
    EXPECT_EQ(chosen, folder + "/" + QString::fromLatin1(row.chosen));
    UserScript again({{"QFileDialog", [&](QWidget* dialog) {
                         startFilter = static_cast<QFileDialog*>(dialog)->selectedNameFilter();
                         static_cast<QFileDialog*>(dialog)->reject();
                       }}});
    EXPECT_FALSE(panel.Run(folder, QStringLiteral("round"), &chosen));
    EXPECT_TRUE(again.Finished());
    EXPECT_EQ(startFilter, QString::fromLatin1(row.nextFilter));
  }
}

TEST_F(FilePanelsTest, TheSavePanelAddsTheTypeAndRefusesPathsTheCoreCannotHold) {
  // A real folder deep enough that a file in it has a path over 259 bytes.
  const QString deep = folder + "/" + QString(200, QLatin1Char('d'));
  ASSERT_TRUE(std::filesystem::create_directory(deep.toStdString()));
  const QString longPath = deep + "/" + QString(80, QLatin1Char('n'));
  int warnings = 0;
  UserScript user({
      {"QFileDialog",
       [&](QWidget* dialog) {
         NameField(dialog)->setText(longPath);
         Accept(dialog);
       }},
      {"QMessageBox", [&](QWidget* box) { ++warnings, Answer(box, QMessageBox::Ok); }},
      {"QFileDialog",
       [&](QWidget* dialog) {
         NameField(dialog)->setText(folder + QStringLiteral("/round"));
         Accept(dialog);
       }},
  });
  QString chosen;
  ASSERT_TRUE(RunSavePanel(nullptr, QStringLiteral("Save design as..."), QStringLiteral("proposed"), folder,
                           QStringLiteral("brl"), &chosen));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(chosen, folder + "/round.brl");
}

TEST_F(FilePanelsTest, CancelledPanelsChooseNothing) {
  auto cancel = [](QWidget* dialog) { static_cast<QFileDialog*>(dialog)->reject(); };
  QString chosen = QStringLiteral("untouched");
  {
    UserScript user({{"QFileDialog", cancel}});
    EXPECT_FALSE(RunFolderPanel(nullptr, QStringLiteral("Choose a folder"), &chosen));
  }
  {
    UserScript user({{"QFileDialog", cancel}});
    EXPECT_FALSE(RunOpenPanel(nullptr, folder, &chosen));
  }
  EXPECT_EQ(chosen, QStringLiteral("untouched"));
}

TEST(QtClipboard, TheCoreGetsAtMost1023BytesCutAtACharacterAndNullWhenEmpty) {
  QtPlatformBridge bridge(nullptr, nullptr);
  SetPlatformBridge(&bridge);
  QClipboard* clipboard = QGuiApplication::clipboard();

  clipboard->clear();
  EXPECT_EQ(ClipboardGetText(), nullptr);
  clipboard->setText(QString());
  EXPECT_EQ(ClipboardGetText(), nullptr);

  // 1022 ASCII characters and then e-acute (two bytes in UTF-8), then more.
  clipboard->setText(QString(1022, QLatin1Char('x')) + QChar(0xE9) + QString(900, QLatin1Char('y')));
  const char* pasted = ClipboardGetText();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(std::string(pasted), std::string(1022, 'x'));

  ClipboardSetText("facet \xC3\xA9");
  EXPECT_EQ(clipboard->text(), QStringLiteral("facet ") + QChar(0xE9));
  SetPlatformBridge(nullptr);
}

}  // namespace
