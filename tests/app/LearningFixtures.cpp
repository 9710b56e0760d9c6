/*
 * Test helpers that work on the running trainer: they reach its question table through the
 * question-editing form, add and delete questions, and delete the learning files in the program
 * folder. They also hash the question table files and read verlauf.dbf back as plain rows.
 * StartFromScratch chains these, clearing questions and files first, then resetting the
 * shown-failure flag and the main window's quiz options, so each test begins from the same state.
 */
#include "LearningFixtures.h"

#include "app/FragenbeabeitenFUnit.h"
#include "app/MainUnit.h"
#include "app/learning/AnswerRecorder.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/table.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

ds::TDataSet& Questions() { return *FragenbearbeitenForm->Table1; }

QString DataFolder() { return MainForm->GetProgramDir(false); }

// Fields are set by position: chapter, number, question text "Frage <nummer>", first answer, the
// flag that marks it right, and a second answer only for multiple choice. Leaving field 5 empty is
// what makes the question a written one.
void AddQuestion(const char* kapitel, const char* nummer, bool multipleChoice) {
    ds::TDataSet& t = Questions();
    t.Append();
    t.Fields()[0].SetAsString(kapitel);
    t.Fields()[1].SetAsString(nummer);
    t.Fields()[2].SetAsString(std::string("Frage ") + nummer);
    t.Fields()[3].SetAsString("Antwort 1");
    t.Fields()[4].SetAsBoolean(true);
    if (multipleChoice) t.Fields()[5].SetAsString("Antwort 2");
    t.Post();
}

void ClearQuestions() {
    // There is no Next in the loop: each Delete moves the cursor on by itself, and the loop ends
    // once the table reports Eof.
    for (Questions().First(); !Questions().Eof();) Questions().Delete();
}

void RemoveLearningFiles() {
    QDir folder(DataFolder());
    const QStringList patterns{"verlauf.*", "lernstand.*", "pruefungen.*"};
    // Folders are listed as well, so a directory standing under a learning file's name is removed
    // along with real files.
    for (const QString& name : folder.entryList(patterns, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFileInfo info(folder.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

QByteArray QuestionTableHash() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* name : {"fragen.dbf", "fragen.dbt"}) {
        QFile file(DataFolder() + QString::fromLatin1(name));
        // A file that cannot be opened adds nothing to the hash, so the result only shows that the
        // readable bytes stayed the same.
        if (file.open(QIODevice::ReadOnly)) hash.addData(file.readAll());
    }
    return hash.result();
}

void StartFromScratch() {
    ClearQuestions();
    RemoveLearningFiles();
    // Without this reset, a recording failure shown in an earlier test would stay suppressed in
    // the next one.
    TAnswerRecorder::ForgetShownFailure();
    MainForm->ZufallCheck->setChecked(false);
    MainForm->RadioButton2->setChecked(true);
}

std::vector<THistoryRow> HistoryRows() {
    dbf::TTable table;
    table.SetFilePath(DataFolder().toStdString());
    table.SetTableName("verlauf.dbf");
    table.Open();
    std::vector<THistoryRow> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        // Only year, month and day are kept, so the time of day is dropped and rows compare
        // against a plain QDate.
        const ds::TDateParts d = ds::DecodeDate(table.FieldByName("DATUM").AsDateTime());
        rows.push_back({QString::fromStdString(table.FieldByName("FRAGENR").AsString()), QDate(d.Year, d.Month, d.Day),
                        table.FieldByName("RICHTIG").AsBoolean(),
                        QString::fromStdString(table.FieldByName("MODUS").AsString())});
    }
    return rows;
}
