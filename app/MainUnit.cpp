/*
 * Builds the main window and starts every quiz the trainer runs. The constructor makes the
 * controls, then chains their tab order, connects the buttons, names them and restores stored
 * settings. That order matters because each later step works on the pointers the first one sets.
 * Each quiz goes through Abfragen, which reads the filter buttons, makes an answer recorder in the
 * data folder and runs a quiz over the question table held by the editor window. Memo1's list is
 * loaded and saved in the same encoding through FMemo1Encoding, and the learning centre gets
 * closures that call back into this window.
 */
#include "app/MainUnit.h"

#include "app/ChapterItemDelegate.h"
#include "app/FormControls.h"
#include "app/FormStyle.h"
#include "app/AntwortFUnit.h"
#include "app/AuswertungFUnit.h"
#include "app/ExamSimulation.h"
#include "app/Export.h"
#include "app/FrageFUnit.h"
#include "app/FragenbeabeitenFUnit.h"
#include "app/LernzentrumForm.h"
#include "app/ListFile.h"
#include "app/QuestionTable.h"
#include "app/QuizRun.h"
#include "app/learning/AnswerRecorder.h"
#include "app/Random.h"
#include "dbf/platform/shell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <filesystem>
#include <system_error>
#include <utility>

TMainForm* MainForm = nullptr;

namespace {

// The only folder id GetSpecialFolder answers; any other id reports not found.
constexpr int CSIDL_APPDATA = 26;

struct TChapter {
    const char* prefix;
    const char* title;
};

// Three titles hold two blanks in a row; they are part of the stored texts.
constexpr TChapter Chapters[] = {
    {"Tb 1 ", "Waffen- und munitionstechnische Begriffe"},
    {"Tb 2 ", "Waffenrechtliche Begriffe"},
    {"Tb 3 ", "Kennzeichnung von Schusswaffen und Munition"},
    {"Tb 4 ", "Umgang mit Schusswaffen und Munition"},
    {"Tb 5 ", "Transport und Mitführen von Schusswaffen und  Munition"},
    {"Tb 6 ", "Schießen und Schießstätten"},
    {"Tb 7 ", "Nichtgewerbliches Herstellen und Bearbeiten von  Schusswaffen und Munition"},
    {"Tb 8 ", "Aufbewahren von Schusswaffen und Munition"},
    {"Tb 9 ", "Not- und Seenotsignalmittel"},
    {"Tb 10 ", "Sonstige Pflichten des Waffen- und  Munitionsbesitzers"},
    {"Tb 11 ", "Notwehr und Notstand"},
    {"Tb 12 ", "Waffenkundliche Begriffe"},
    {"Tb 13 ", "Handhabung der Schusswaffen"},
    {"Tb 14 ", "Ballistik"},
    {"Tb 15 ", "Langwaffen"},
    {"Tb 16 ", "Kurzwaffen"},
    {"Tb 17 ", "Munition"},
    {"Tb 18 ", "Schießstandaufsicht"},
};

// The lines the text box shows: a wrapped line counts as several, and the
// empty line after a final line break is not counted.
QStringList ShownLines(const QPlainTextEdit* memo) {
    QStringList lines;
    const QTextDocument* document = memo->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool last = block == document->lastBlock();
        // The document holds one block per line break, so "3.07\n4.01\n" gives the blocks "3.07",
        // "4.01" and "". The final empty block is skipped unless it is the only one.
        if (last && block.text().isEmpty() && block != document->firstBlock()) break;
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() <= 1) {
            lines << block.text();
            continue;
        }
        // A block wrapped at the box's width is split at the layout's line starts, so what the
        // user sees as two lines becomes two entries.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    // An empty box still has one empty block, which gives a single empty string; it is turned into
    // an empty list so no empty entry reaches the quiz.
    if (lines == QStringList{QString()}) lines.clear();
    return lines;
}

QString WithTrailingSeparator(QString path) {
    // An empty path stays empty, and any other path gets one "/": "/x" becomes "/x/", while "/x/"
    // stays as it is.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height) {
    // Sets the geometry and hands the same pointer back, so a control can be created, placed and
    // stored in one expression.
    control->setGeometry(left, top, width, height);
    return control;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QDialog(parent) {
    ApplyFixedDialogStyle(this, QStringLiteral("TOLVAK Zeltavio 1.0"), 643, 241, true);
    // CreateFormStorage runs last. It brings back the stored ZufallCheck state over the default
    // that CreateControls ticks, and the steps before it need the controls to exist.
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    NameControls();
    CreateFormStorage();
}

void TMainForm::CreateControls() {
    Label1 = MakeLabel(this, QStringLiteral("Themenkomplex:"), 16, 8);

    ComboBox1 = Place(new QComboBox(this), 8, 24, 617, 21);
    ComboBox1->setEditable(false);
    ComboBox1->addItems(ChapterEntries());
    ComboBox1->setItemDelegate(new TChapterItemDelegate(ComboBox1));

    BitBtn1 = Place(new QPushButton(QStringLiteral("Abfragen..."), this), 8, 56, 105, 25);
    BitBtn1->setDefault(true);
    PressedByEnterWhenFocused(BitBtn1);
    BitBtn2 = MakeGlyphButton(this, QStringLiteral("Gespeicherte Liste mit falschen Antworten laden..."), {120, 56, 329, 25}, true);
    EditBtn = MakeGlyphButton(this, QStringLiteral("Fragen bearbeiten"), {456, 56, 145, 25}, false);

    ZufallCheck = Place(new QCheckBox(QStringLiteral("Zufällige Reihenfolge der Fragen"), this),
                        8, 88, 257, 17);
    ZufallCheck->setChecked(true);

    Label2 = MakeLabel(this, QStringLiteral("Fragen die abgefragt werden sollen: Z.B. \"3.07\" usw."), 16, 120);
    Memo1 = Place(new QPlainTextEdit(this), 8, 136, 265, 89);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);

    BitBtn3 = MakeGlyphButton(this, QStringLiteral("Fragen in dieser Liste abfragen..."), {280, 144, 249, 25}, true);
    BitBtn4 = MakeGlyphButton(this, QStringLiteral("Liste abspeichern..."), {280, 176, 153, 25}, true);
    BitBtn5 = MakeGlyphButton(this, QStringLiteral("Liste laden..."), {440, 176, 153, 25}, true);
    BitBtn5->setFocusPolicy(Qt::ClickFocus);  // reachable by mouse, skipped by Tab

    RadioButton2 = Place(new QRadioButton(QStringLiteral("Alle Fragen"), this), 344, 88, 241, 17);
    RadioButton3 = Place(new QRadioButton(QStringLiteral("Nur Ankreuzfragen"), this), 344, 104, 233, 17);
    RadioButton4 = Place(new QRadioButton(QStringLiteral("Nur Fragen mit ausformulierter Antwort"), this),
                         344, 120, 249, 17);
    RadioButton2->setChecked(true);

    BitBtn6 = Place(new QPushButton(QStringLiteral("Export to fragendat.PAS"), this), 440, 208, 153, 25);
    PressedByEnterWhenFocused(BitBtn6);
    BitBtn6->setVisible(false);

    LernzentrumBtn = Place(new QPushButton(QStringLiteral("Lernzentrum..."), this), 536, 144, 99, 25);
    PressedByEnterWhenFocused(LernzentrumBtn);

    // Both file dialogs share one setting: the default extension "lis" and a filter in
    // "description|pattern" form.
    const TFileDialogOptions listFiles{QStringLiteral("lis"), QStringLiteral("Fehler Listen (*.lis)|*.lis"), {}};
    OpenDialog1.Options = listFiles;
    SaveDialog1.Options = listFiles;
}

void TMainForm::SetTabOrder() {
    QWidget* order[] = {ComboBox1, BitBtn1,      BitBtn2,      EditBtn,     ZufallCheck, Memo1,
                        BitBtn3,   BitBtn4,      RadioButton2, RadioButton3, RadioButton4, BitBtn6,
                        LernzentrumBtn};
    // Links each control to the next, so 13 controls give 12 calls. A new control joins the Tab
    // chain only once it is put into this array.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void TMainForm::ConnectHandlers() {
    connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
    connect(EditBtn, &QPushButton::clicked, this, &TMainForm::EditBtnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TMainForm::BiBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TMainForm::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TMainForm::BitBtn6Click);
    connect(LernzentrumBtn, &QPushButton::clicked, this, &TMainForm::LernzentrumBtnClick);
}

// The stored properties and tests find the controls by these names.
void TMainForm::NameControls() {
    const std::pair<QObject*, const char*> controls[] = {
        {Label1, "Label1"},   {ComboBox1, "ComboBox1"},       {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"}, {EditBtn, "EditBtn"},           {ZufallCheck, "ZufallCheck"},
        {Label2, "Label2"},   {Memo1, "Memo1"},               {BitBtn3, "BitBtn3"},
        {BitBtn4, "BitBtn4"}, {BitBtn5, "BitBtn5"},           {RadioButton2, "RadioButton2"},
        {RadioButton3, "RadioButton3"}, {RadioButton4, "RadioButton4"}, {BitBtn6, "BitBtn6"},
        {LernzentrumBtn, "LernzentrumBtn"}};
    for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

void TMainForm::CreateFormStorage() {
    FormStorage1.Position = poScreenCenter;
    FormStorage1.StoredProps << QStringLiteral("ZufallCheck.Checked");
    // Loaded() comes after the property list is filled, so it sees ZufallCheck.Checked.
    FormStorage1.Loaded();
}

void TMainForm::FormCreate() {
    Randomize();
    ComboBox1->setCurrentIndex(0);
}

QStringList TMainForm::ChapterEntries() {
    QStringList entries;
    for (const TChapter& chapter : Chapters)
        entries << QString::fromUtf8(chapter.prefix) + QLatin1Char('\t') + QString::fromUtf8(chapter.title);
    return entries;
}

QString TMainForm::BlockTitle(int block) {
    // Blocks count from 1 and the array from 0, so block 5 reads Chapters[4], and simplified()
    // folds its doubled blank into one.
    if (block < 1 || block > int(std::size(Chapters))) return {};
    return QString::fromUtf8(Chapters[block - 1].title).simplified();
}

QString TMainForm::GetSpecialFolder(int FolderID, bool& found) {
    found = false;
    if (FolderID != CSIDL_APPDATA) return {};
    const auto folder = dbf::platform::UserDataFolder();
    // When the lookup gives no value, found stays false and the result is empty.
    if (!folder) return {};
    found = true;
    return QString::fromStdString(*folder);
}

QString TMainForm::GetProgramDir(bool create) const {
    bool found = false;
    const QString appData = GetSpecialFolder(CSIDL_APPDATA, found);
    if (!found)
        return WithTrailingSeparator(QString::fromStdString(dbf::platform::ExecutableFolder()));

    const QString dir = WithTrailingSeparator(appData) + QStringLiteral("TOLVAK/Quarzel/");
    if (create) {
        // A folder that cannot be made shows up later, when the table cannot be created.
        std::error_code ignored;
        std::filesystem::create_directories(dir.toStdString(), ignored);
    }
    return dir;
}

// Every quiz, the export and the learning centre read the table owned by the question editor
// window, so that window must exist before any of them run.
ds::TDataSet& TMainForm::QuestionTable() const { return *FragenbearbeitenForm->Table1; }

void TMainForm::Abfragen(QStringList& str, TQuizMode mode) {
    TQuestionFilter filter = TQuestionFilter::All;
    // The radio buttons are exclusive, so at most one of these tests hits; with RadioButton2
    // checked the filter stays All.
    if (RadioButton3->isChecked()) filter = TQuestionFilter::MultipleChoiceOnly;
    if (RadioButton4->isChecked()) filter = TQuestionFilter::WrittenAnswerOnly;
    // The recorder is declared before the run, so it outlives the run that holds its address.
    // GetProgramDir(true) makes sure the folder it writes to exists.
    TAnswerRecorder recorder(GetProgramDir(true), mode, this);
    TQuizRun run(QuestionTable(), {FrageForm, AntwortForm, AuswertungForm, &SaveDialog1, this}, &recorder);
    run.Run(str, ZufallCheck->isChecked(), filter);
}

void TMainForm::BitBtn1Click() {
    QStringList str;
    ds::TDataSet& table = QuestionTable();
    // Combo index 0 is block 1, matching the block numbers in field 0; field 1 holds the question
    // number the quiz looks up.
    const int chapter = ComboBox1->currentIndex() + 1;
    table.First();
    while (!table.Eof()) {
        // A chapter that is no number of a topic block is passed over, so one
        // such record cannot stop the topic quizzes of all the others.
        if (TopicBlockOf(table.Fields()[0].AsString()) == chapter)
            str << QString::fromStdString(table.Fields()[1].AsString());
        table.Next();
    }
    Abfragen(str, TQuizMode::Topic);
}

void TMainForm::BitBtn2Click() {
    if (!OpenDialog1.Execute(this)) return;
    QStringList str = LoadListFile(OpenDialog1.Options.FileName);
    Abfragen(str, TQuizMode::WrongAnswers);
}

void TMainForm::EditBtnClick() { FragenbearbeitenForm->exec(); }

void TMainForm::BitBtn3Click() {
    // Takes the lines as shown, so a line wrapped at the box's width is asked as two entries.
    QStringList str = ShownLines(Memo1);
    Abfragen(str);
}

void TMainForm::BiBtn4Click() {
    if (!SaveDialog1.Execute(this)) return;
    // The box holds "\n" breaks, and the file gets CR LF with no break added after the last line:
    // "3.07\n4.01" is saved as "3.07\r\n4.01". The encoding is that of the list last loaded, or
    // ANSI before any load.
    const QString text = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    WriteWholeFile(SaveDialog1.Options.FileName, EncodeListText(text, FMemo1Encoding));
}

void TMainForm::BitBtn5Click() {
    if (!OpenDialog1.Execute(this)) return;
    const TListText loaded = DecodeListText(ReadWholeFile(OpenDialog1.Options.FileName));
    // The loaded breaks are unified to "\n" the way the box holds them, and the encoding is kept
    // so that saving writes the same mark back.
    Memo1->setPlainText(UnifyLineBreaks(loaded.Text));
    FMemo1Encoding = loaded.Encoding;
}

// The unit goes beside the program, not into the data folder.
void TMainForm::BitBtn6Click() {
    WriteSourceUnit(QuestionTable(), QString::fromStdString(dbf::platform::ExecutableFolder()));
}

TExamContext TMainForm::ExamContext(QWidget* owner) {
    return {owner, &QuestionTable(), GetProgramDir(true), FrageForm, AntwortForm, &SaveDialog1,
            &TExamRun::SteadyMilliseconds};
}

void TMainForm::LernzentrumBtnClick() {
    TLernzentrumContext context;
    context.Questions = &QuestionTable();
    context.DataFolder = GetProgramDir(true);
    // Both closures capture this. The learning centre is modal and local, so exec returns and the
    // form with its closures is gone before this function ends.
    context.Practise = [this](QStringList& list) { Abfragen(list, TQuizMode::Practice); };
    context.SimulateExam = [this](QWidget* owner) { return SimulateExam(ExamContext(owner)); };
    TLernzentrumForm form(std::move(context), this);
    form.exec();
}

// The program ends with this window: a change left unposted in the editor is
// posted now, as the next quiz would have posted it.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (FragenbearbeitenForm != nullptr) FragenbearbeitenForm->PostPendingChange(this);
    QDialog::closeEvent(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // The main window has no cancel button: Escape must not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
