/*
 * Builds the steps a modal script runs on the quiz windows and the checks made on the data folder
 * around a quiz. Tick, Click and CloseWith return lambdas that capture their arguments by value
 * and act only later, when TModalScript hands them the active dialog. QuestionTableHash,
 * RemoveFromFolder and AnswerHistory are plain functions that a test calls before or after a quiz
 * to read or clear the folder.
 */
#include "QuizScript.h"

#include "app/FrageFUnit.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/table.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>

// Rows are clicked in the order given, and a row listed twice is clicked twice; an empty list
// presses the answer button with nothing ticked.
TModalScript::TAction Tick(QList<int> rows) {
    return [rows](QDialog&) {
        // FrageForm is read when the action runs, not when it is made. The click goes to a fixed
        // point near the box's top-left corner rather than to Qt's default, the widget's centre.
        for (int k : rows) QTest::mouseClick(FrageForm->AnswerCheck(k), Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(FrageForm->BitBtn1, Qt::LeftButton);
    };
}

// The pointer is dereferenced only when the action runs, so a button that is created after the
// script is set up is still found.
TModalScript::TAction Click(QPushButton* const* button) {
    return [button](QDialog&) { QTest::mouseClick(*button, Qt::LeftButton); };
}

TModalScript::TAction CloseWith(int result) {
    return [result](QDialog& window) { window.done(result); };
}

// The folder is joined to the file names without a separator, so it must already end in one.
QByteArray QuestionTableHash(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* name : {"fragen.dbf", "fragen.dbt"}) {
        QFile file(folder + QString::fromLatin1(name));
        // A file that cannot be opened adds nothing, so a missing file changes the hash without
        // failing.
        if (file.open(QIODevice::ReadOnly)) hash.addData(file.readAll());
    }
    return hash.result();
}

void RemoveFromFolder(const QString& folder, const QStringList& patterns) {
    const QDir dir(folder);
    // Matching folders are also listed, so they can be removed recursively; NoDotAndDotDot keeps
    // the folder itself and its parent out of the list.
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo info(dir.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

std::vector<THistoryRow> AnswerHistory(const QString& folder) {
    dbf::TTable table;
    table.SetFilePath(folder.toStdString());
    table.SetTableName("verlauf.dbf");
    table.Open();
    std::vector<THistoryRow> rows;
    // Rows come back in table order, one THistoryRow for each record from First to Eof.
    for (table.First(); !table.Eof(); table.Next()) {
        // DecodeDate splits the stored date-time into year, month and day parts, and only those
        // are kept in the QDate.
        const ds::TDateParts d = ds::DecodeDate(table.FieldByName("DATUM").AsDateTime());
        rows.push_back({QString::fromStdString(table.FieldByName("FRAGENR").AsString()), QDate(d.Year, d.Month, d.Day),
                        table.FieldByName("RICHTIG").AsBoolean(),
                        QString::fromStdString(table.FieldByName("MODUS").AsString())});
    }
    return rows;
}
