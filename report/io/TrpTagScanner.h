#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

// Splits a template document into its declaration and a tree of elements. This is deliberately not a
// general XML parser: its tolerances and its errors are part of the template format.
//
// - Text up to the next "<" is skipped (a byte order mark before the declaration, text between
//   elements); comments from "<!--" to "-->" are skipped wherever a tag could begin.
// - A tag runs to the next ">"; a "<" inside a tag, or the end of the data inside a tag, is an error.
// - The first tag must begin with "?xml". Version "1.0" without a standalone attribute marks an old-style
//   file, whose attribute texts are in the ANSI code page.
// - A tag's name runs to its first space; the rest without one trailing space is its attribute text. A
//   name or attribute text ending in "/" closes the element at once.
// - Otherwise children follow until a closing tag, which must be "/" and the element's name (letter case
//   ignored). The end of the data in place of closing tags is accepted.
// Elements nest at most MaxDepth levels deep; deeper nesting is an error, which keeps every later walk of
// the tree within a bounded stack.
//
// Templates are edited by hand, so a format error says where the document broke and what was wrong there
// (failure()), as a short lower-case phrase:
// - "the end of the file where <?xml was expected": no tag at all (at the end of the data);
// - "the document does not begin with <?xml": the first tag is another (at its "<");
// - "comment not closed before the end of the file" (at its "<!--");
// - "tag not closed before the end of the file" (at its "<");
// - "\"<\" inside a tag" (at that "<");
// - "closing tag </X> with no element open": a closing tag right after the declaration (at its "<");
// - "closing tag </X> where </Y> was expected": it closes another element than the innermost open one
//   (at its "<");
// - "elements nested deeper than 200 levels" (at the "<" of the element that would open level 201).
// A position is the byte offset into the data (0-based) with its line and column (1-based). Lines end at
// "\n" (a "\r" before it belongs to the line); columns count bytes, not characters, so a line with
// characters beyond ASCII in UTF-8 shows a larger column than an editor does, and a byte order mark
// counts as three columns of line 1.
class TrpTagScanner {
public:
    static constexpr int MaxDepth = 200;

    struct Element {
        QByteArrayView name;
        QByteArrayView attributes;
        qsizetype offset = 0; // of the "<" that begins its tag
        int firstChild = -1;
        int nextSibling = -1;
    };

    struct Position {
        qsizetype offset = 0;
        int line = 1;
        int column = 1;
    };

    struct Failure {
        Position where;
        QString what;
    };

    // Scans the data; false on a format error. The views point into data, which must outlive the result.
    bool scan(QByteArrayView data);

    bool oldStyle() const { return m_oldStyle; }
    // The root element's index, or -1 when the document has none.
    int root() const { return m_root; }
    const Element& element(int index) const { return m_elements[static_cast<size_t>(index)]; }
    // Where and why the last scan failed; meaningful only after scan() gave false.
    const Failure& failure() const { return m_failure; }
    // The line and column of a byte offset into the data last scanned.
    Position position(qsizetype offset) const;

private:
    enum class TagResult { Tag, End, Error };
    TagResult nextTag(QByteArrayView& tag, qsizetype& tagOffset);
    int addElement(QByteArrayView tag, qsizetype offset, bool& closed);
    bool fail(qsizetype offset, const QString& what);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_oldStyle = false;
    int m_root = -1;
    std::vector<Element> m_elements;
    Failure m_failure;
};
