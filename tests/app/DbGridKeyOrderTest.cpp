// The data-aware grid over a table of 100,000 records walked through an
// index: the rows come in key order, and the scroll bar stands for the key
// order through the index's sequential numbers, so that dragging it lands
// proportionally far into the keys without walking the table.
#include "DbCtrlsFixtures.h"

#include "app/dbctrls/DBGrid.h"
#include "app/dbctrls/DBGridView.h"
#include "dbf/append_batch.h"
#include "dbf/table.h"

#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using namespace dbctrlstest;

namespace {

constexpr int kRecords = 100000;

// Counts the records the grid makes the table fetch.
class TCountingTable : public dbf::TTable {
public:
    int Fetches = 0;

protected:
    ds::TGetResult GetRecord(ds::TRecordBuffer buffer, ds::TGetMode mode, bool doCheck) override {
        ++Fetches;
        return dbf::TTable::GetRecord(buffer, mode, doCheck);
    }
};

// Key of the record appended as number n: a permutation of 0..kRecords-1, so
// that key order differs from physical order everywhere.
std::string KeyOf(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", static_cast<int>((static_cast<long long>(n) * 7919) % kRecords));
    return text;
}

}  // namespace

class DbGridKeyOrderTest : public QObject {
    Q_OBJECT

    QTemporaryDir FFolder;
    TCountingTable FTable;
    std::unique_ptr<ds::TDataSource> FSource;
    std::unique_ptr<QWidget> FWindow;
    TDBGrid* FGrid = nullptr;

    QAbstractItemModel* Model() const { return FGrid->View()->model(); }
    QScrollBar* Bar() const { return FGrid->RecordScrollBar(); }
    int Rows() const { return Model()->rowCount(); }
    int CurrentKey() { return std::stoi(FTable.FieldByName("KEY").AsString()); }

    // Moves the thumb as a drag does, and answers the key it lands on.
    int DragTo(int position) {
        Bar()->setSliderPosition(position);
        Settle();
        return CurrentKey();
    }

private slots:
    void initTestCase() {
        QVERIFY(FFolder.isValid());
        FTable.SetName("Keys");
        FTable.SetFilePath(FFolder.path().toStdString() + "/");
        FTable.SetTableName("keys.dbf");
        FTable.FieldDefs().Add("KEY", ds::ftString, 6);
        FTable.FieldDefs().Add("NO", ds::ftInteger, 0);
        FTable.CreateTable();
        FTable.SetExclusive(true);
        FTable.Open();
        {
            dbf::TAppendBatch batch(FTable);
            for (int n = 0; n < kRecords; ++n) FTable.AppendRecord({KeyOf(n), n});
        }
        FTable.AddIndex("bykey", "KEY", 0);
        FTable.SetIndexName("bykey");
        FTable.First();

        FSource = std::make_unique<ds::TDataSource>(&FTable);
        FWindow = std::make_unique<QWidget>();
        FGrid = new TDBGrid(FWindow.get());
        FGrid->setGeometry(0, 0, 600, 300);
        FGrid->SetDataSource(FSource.get());
        QVERIFY(ShowActive(*FWindow));
    }

    void cleanupTestCase() {
        FWindow.reset();
        FSource.reset();
        FTable.Close();
    }

    void theRowsComeInKeyOrder() {
        FTable.First();
        Settle();
        QVERIFY(Rows() >= 5);
        for (int row = 0; row < Rows(); ++row)
            QCOMPARE(Model()->index(row, 0).data().toString(), QString::asprintf("%06d", row));
    }

    void theScrollBarCoversTheKeysAndFollowsTheCurrentRecord() {
        FTable.First();
        Settle();
        QCOMPARE(Bar()->minimum(), 1);
        QVERIFY2(Bar()->maximum() >= kRecords, qPrintable(QString::number(Bar()->maximum())));
        const int atFirst = Bar()->value();
        Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
        Settle();
        QCOMPARE(CurrentKey(), kRecords - 1);
        QVERIFY(Bar()->value() > atFirst);
        Bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        Settle();
        QCOMPARE(CurrentKey(), kRecords - 2);
    }

    // Sequential numbers assume full nodes, so a position is proportional to
    // the key's rank only as far as the nodes are filled: within a quarter.
    void draggingTheThumbLandsProportionallyFarIntoTheKeys() {
        const int maximum = Bar()->maximum();
        int previous = -1;
        for (const double share : {0.25, 0.5, 0.75}) {
            FTable.Fetches = 0;
            const int key = DragTo(static_cast<int>(maximum * share));
            QVERIFY2(key > previous, qPrintable(QString::number(key)));
            const double rank = static_cast<double>(key) / kRecords;
            QVERIFY2(rank > share - 0.25 && rank < share + 0.25, qPrintable(QString::number(rank)));
            // Only the rows shown are read: the position comes from the index.
            QVERIFY2(FTable.Fetches <= 2 * Rows() + 2, qPrintable(QString::number(FTable.Fetches)));
            previous = key;
        }
    }
};

QUARZEL_TEST_MAIN(DbGridKeyOrderTest)
#include "DbGridKeyOrderTest.moc"
