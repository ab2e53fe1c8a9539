#pragma once
// .xls workbooks made by hand (BIFF8 records in a compound file), for workbooks no spreadsheet
// program writes: sheets listed many times, records no reader needs by the million.

#include <QByteArray>
#include <QString>
#include <vector>

namespace testing_support {

// Record types.
enum : quint16 {
    kBiffBof = 0x0809,
    kBiffEof = 0x000A,
    kBiffBoundSheet = 0x0085,
    kBiffContinue = 0x003C,
    kBiffNumber = 0x0203,
    kBiffLabel = 0x0204,
};

// A workbook stream, one record after another.
class BiffStream {
public:
    // Appends a record of `type` holding `data`; returns where it starts in the stream.
    qsizetype Add(quint16 type, const QByteArray& data = {});
    // The beginning of a substream: the workbook's globals, or a worksheet.
    qsizetype AddBof(bool worksheet);
    // A worksheet's entry in the globals, named `name` (Latin-1); returns where the sheet's
    // offset lies, for SetSheetOffset once the sheet is placed.
    qsizetype AddSheetEntry(const QByteArray& name);
    void SetSheetOffset(qsizetype entry, qsizetype sheetBof);
    void AddNumber(quint16 row, quint16 column, double value);
    void AddLabel(quint16 row, quint16 column, const QByteArray& latin1Text);
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The .xls file holding `stream` as its workbook stream.
QByteArray XlsFile(const QByteArray& stream);

// The .xls of one worksheet per entry of `sheets`, each holding a header "Kode" in A1 and the
// texts below it in column A.
QByteArray XlsOfSheets(const std::vector<std::pair<QByteArray, std::vector<QByteArray>>>& sheets);

}  // namespace testing_support
