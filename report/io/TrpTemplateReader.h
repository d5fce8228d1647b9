#pragma once

#include <QByteArray>
#include <QString>

class TrpReport;

// Reads a template document into an emptied report: scans the whole document (TrpTagScanner), then builds
// the tree. Problems become error lines of the report, sorted and each once:
// - "Invalid file format": a malformed document; no object is read then. A second line, kept right below
//   it, says where the document broke and what was wrong there, for whoever edited the file by hand:
//   "<file>: line <n>, column <n> (byte <n>): <what>", e.g. "Reports/en/rep_KitchenOrder.xml: line 42,
//   column 17 (byte 1234): tag not closed before the end of the file"; the same without "<file>: " for a
//   template from memory. Lines and columns count from 1 (columns in bytes), the byte offset from 0.
//   <what> is one of TrpTagScanner's phrases, or "root element <X> where <TrpReport> was expected" for a
//   root element of a class of the tree other than the report (at its "<");
// - "Cannot find class <name>": an element of a class outside the tree, skipped with everything inside;
// - "'<value>' is not a valid integer value", "'<value>' is not a valid floating point value": a value
//   that does not convert; the property keeps its value and reading goes on;
// - "Another object of the report is already named "<name>"": a Name that another object of the report
//   already has;
// - "<object>: Invalid picture data", "<object>: Picture cannot be decoded": a picture record that is
//   not one, or an image that does not decode (its bytes are kept).
// Attributes that name no writable property are skipped without an error. An element whose Name an object
// of the report already has updates that object. Object references are resolved after the whole tree is
// read; then every object is told that loading has ended.
class TrpTemplateReader {
public:
    // fileName names the file the data came from in the position line; empty for data from memory.
    static void read(TrpReport& report, const QByteArray& data, const QString& fileName);
};
