/*
 * Turns a template's bytes into a report tree in two passes. First TrpTagScanner checks and
 * indexes the whole document; then Reader walks the element tree from the root, creating or
 * reusing objects and setting their properties from attribute text. Attribute values are decoded
 * through TrpValueText with the scanner's old-style flag, except a memo's Text, which is always
 * UTF-8. Reference properties are collected during the walk and set only in resolveReferences(),
 * after every object exists, and each object's loaded() runs last. Format errors and failed
 * conversions become error lines of the report.
 */
#include "TrpTemplateReader.h"

#include "TrpTagScanner.h"
#include "TrpValueText.h"
#include "core/TrpError.h"
#include "core/TrpNames.h"
#include "model/TrpClassRegistry.h"
#include "model/TrpCustomMemoView.h"
#include "model/TrpReport.h"
#include "text/TrpTextLines.h"

#include <vector>

namespace {

// Name and raw value as views into the scanned data; the value is neither decoded nor unescaped
// here.
struct Attribute {
    QByteArrayView name;
    QByteArrayView value;
};

// Attributes in the order written: spaces before a name and around "=" are skipped, the value runs
// between two double quotes. A name without "=", or a value without its quotes, ends the list.
std::vector<Attribute> parseAttributes(QByteArrayView text) {
    std::vector<Attribute> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Example: the text a="1" b = "x y" c gives a=1 and b=x y. Then "c" has no "=", so the list
    // ends. Spaces inside the quotes are kept.
    for (;;) {
        while (i < n && text[i] == ' ') {
            ++i;
        }
        if (i >= n) {
            break;
        }
        const qsizetype start = i;
        while (i < n && text[i] != ' ' && text[i] != '=') {
            ++i;
        }
        const QByteArrayView name = text.sliced(start, i - start);
        while (i < n && text[i] == ' ') {
            ++i;
        }
        if (i >= n || text[i] != '=') {
            break;
        }
        ++i;
        while (i < n && text[i] == ' ') {
            ++i;
        }
        if (i >= n || text[i] != '"') {
            break;
        }
        ++i;
        const qsizetype close = text.indexOf('"', i);
        if (close < 0) {
            break;
        }
        list.push_back({name, text.sliced(i, close - i)});
        i = close + 1;
    }
    return list;
}

// The line under "Invalid file format": where the document broke and what was wrong there.
QString whereItBroke(const QString& fileName, const TrpTagScanner::Position& where, const QString& what) {
    const QString text = QStringLiteral("line %1, column %2 (byte %3): %4")
                             .arg(QString::number(where.line), QString::number(where.column),
                                  QString::number(where.offset), what);
    return fileName.isEmpty() ? text : fileName + QStringLiteral(": ") + text;
}

// A reference setting held back until the whole tree is read, so the name it holds may refer to an
// object that appears later in the document.
struct PendingReference {
    TrpPersistent* object;
    const TrpProperty* property;
    QString text;
};

// Holds references to the report, the scanner and the file name, so it must not outlive read();
// m_references collects the deferred reference settings.
class Reader {
public:
    Reader(TrpReport& report, const TrpTagScanner& scanner, const QString& fileName)
        : m_report(report), m_scanner(scanner), m_fileName(fileName) {}

    void readRoot(int index);
    void resolveReferences();

private:
    void readChild(int index, TrpComponent& parent);
    void readCollection(int index, TrpComponent& owner, const QString& name);
    void applyAttributes(TrpPersistent& object, const std::vector<Attribute>& attributes,
                         const QString& objectName);
    void applyAttribute(TrpPersistent& object, const Attribute& attribute, const QString& objectName);
    void convertAndSet(TrpPersistent& object, const TrpProperty& property, QByteArrayView raw,
                       const QString& objectName);
    // Decodes with the old-style flag of the declaration; used for every value except a memo's
    // Text.
    QString text(QByteArrayView raw) const { return TrpValueText::decode(raw, m_scanner.oldStyle()); }

    TrpReport& m_report;
    const TrpTagScanner& m_scanner;
    const QString& m_fileName;
    std::vector<PendingReference> m_references;
};

// Accepts only a root whose name matches TrpReport through TrpNames::same. A root of another known
// class is reported as a format error at its "<", and an unknown name as a missing class; in both
// cases nothing is read. Otherwise the root's attributes go to the report itself, with an empty
// object name, and each child is read in document order.
void Reader::readRoot(int index) {
    const TrpTagScanner::Element& root = m_scanner.element(index);
    const QString className = text(root.name);
    if (!TrpNames::same(className, QLatin1StringView("TrpReport"))) {
        if (TrpClassRegistry::isKnown(className)) {
            m_report.addError(
                QStringLiteral("Invalid file format"),
                whereItBroke(
                    m_fileName, m_scanner.position(root.offset),
                    QStringLiteral("root element <%1> where <TrpReport> was expected").arg(className)));
        } else {
            m_report.addError(QStringLiteral("Cannot find class ") + className);
        }
        return;
    }
    applyAttributes(m_report, parseAttributes(root.attributes), QString());
    for (int child = root.firstChild; child >= 0; child = m_scanner.element(child).nextSibling) {
        readChild(child, m_report);
    }
}

// Decides per element. RpCustomData is skipped with its subtree. A name the parent accepts as a
// collection is read as items. An unknown class is reported and skipped with its subtree. Anything
// else becomes an object and recurses, so the depth stays within the scanner's MaxDepth.
void Reader::readChild(int index, TrpComponent& parent) {
    const TrpTagScanner::Element& element = m_scanner.element(index);
    const QString className = text(element.name);
    if (TrpNames::same(className, QLatin1StringView("RpCustomData"))) {
        return; // data of the application, not of the tree
    }
    if (parent.acceptsCollection(className)) {
        readCollection(index, parent, className);
        return;
    }
    if (!TrpClassRegistry::isKnown(className)) {
        m_report.addError(QStringLiteral("Cannot find class ") + className);
        return;
    }
    const std::vector<Attribute> attributes = parseAttributes(element.attributes);
    QString name;
    // Name is looked up before any attribute is applied, so an object of the report that already
    // has it is updated in place instead of a new child being added. Only four-byte attribute
    // names are converted and compared.
    for (const Attribute& a : attributes) {
        if (a.name.size() == 4 && TrpNames::same(QString::fromLatin1(a.name), QLatin1StringView("Name"))) {
            name = text(a.value);
            break;
        }
    }
    // findObject searches the whole report. A reused object is not moved under parent here, and an
    // element without a Name always creates a new child.
    TrpComponent* object = name.isEmpty() ? nullptr : m_report.findObject(name);
    if (object == nullptr) {
        object = parent.addChild(TrpClassRegistry::create(className));
    }
    applyAttributes(*object, attributes, name);
    for (int child = element.firstChild; child >= 0; child = m_scanner.element(child).nextSibling) {
        readChild(child, *object);
    }
}

// Each child element of the collection element adds one item through owner.addCollectionItem; a
// null item is skipped. An item's attributes are applied with the owner's Name for error lines,
// and the items' own children are not read.
void Reader::readCollection(int index, TrpComponent& owner, const QString& name) {
    const TrpTagScanner::Element& element = m_scanner.element(index);
    for (int child = element.firstChild; child >= 0; child = m_scanner.element(child).nextSibling) {
        // The item elements' own name is not compared.
        if (TrpPersistent* item = owner.addCollectionItem(name)) {
            applyAttributes(*item, parseAttributes(m_scanner.element(child).attributes), owner.Name());
        }
    }
}

void Reader::applyAttributes(TrpPersistent& object, const std::vector<Attribute>& attributes,
                             const QString& objectName) {
    for (const Attribute& a : attributes) {
        applyAttribute(object, a, objectName);
    }
}

// Resolves a possibly dotted name: every segment but the last must be a sub-object property
// reached through p->sub, for at most 8 levels. For example, "X.Y" finds X on the object, then Y
// on X's sub-object. A name that matches nothing is dropped without an error line.
void Reader::applyAttribute(TrpPersistent& object, const Attribute& attribute, const QString& objectName) {
    // "Text" on a memo: its lines, decoded as UTF-8 also in old-style files.
    if (attribute.name == "Text") {
        if (auto* memo = dynamic_cast<TrpCustomMemoView*>(&object)) {
            memo->SetText(TrpValueText::decode(attribute.value, false));
        }
        return;
    }
    // Walk the dotted path through sub-objects, remembering them for their change notifications.
    struct Step {
        TrpPersistent* owner;
        const TrpProperty* property;
    };
    // Owners and properties along the path, innermost last; the depth == 8 test below keeps writes
    // within these 8 slots.
    Step chain[8];
    int depth = 0;
    TrpPersistent* target = &object;
    QByteArrayView rest = attribute.name;
    for (;;) {
        const qsizetype dot = rest.indexOf('.');
        if (dot < 0) {
            break;
        }
        const QByteArrayView segment = rest.first(dot);
        const QByteArrayView after = rest.sliced(dot + 1);
        const TrpProperty* p = target->properties().find(segment);
        // "X.Text", where X is a string-list property, sets its lines from the decoded value and
        // ends the walk; anything after Text is never reached.
        if (p != nullptr && p->kind == TrpPropertyKind::Strings && after == "Text") {
            if (p->set) {
                p->set(*target, TrpTextLines::splitStrings(text(attribute.value)));
            }
            return;
        }
        if (p == nullptr || p->kind != TrpPropertyKind::SubObject || depth == 8) {
            return; // the whole name then matches nothing
        }
        chain[depth++] = {target, p};
        // A null sub-object drops the attribute.
        target = p->sub(*target);
        if (target == nullptr) {
            return;
        }
        rest = after;
    }
    // The last segment must name a settable property that is neither a sub-object nor a string
    // list.
    const TrpProperty* p = target->properties().find(rest);
    if (p == nullptr || !p->set || p->kind == TrpPropertyKind::SubObject ||
        p->kind == TrpPropertyKind::Strings) {
        return;
    }
    // Binary values are taken only under the property name PropData.
    if (p->kind == TrpPropertyKind::Binary && rest != "PropData") {
        return;
    }
    // Decoded now but set later, in resolveReferences().
    if (p->kind == TrpPropertyKind::Reference) {
        m_references.push_back({target, p, text(attribute.value)});
        return;
    }
    convertAndSet(*target, *p, attribute.value, objectName);
    // Each sub-object on the path is notified through its owner's subChanged hook, from innermost
    // to outermost. This also runs after a failed conversion, since convertAndSet returns normally
    // then.
    for (int i = depth - 1; i >= 0; --i) {
        if (chain[i].property->subChanged) {
            chain[i].property->subChanged(*chain[i].owner);
        }
    }
}

// A conversion failure adds an error line and leaves the property unchanged; a TrpError from the
// setter also becomes an error line. Integer, Set, Float and DateTime parse the raw bytes, while
// Int64 parses the decoded text.
void Reader::convertAndSet(TrpPersistent& object, const TrpProperty& property, QByteArrayView raw,
                           const QString& objectName) {
    // Numbers are converted from the bytes; the text is decoded only where it is needed.
    QVariant converted;
    switch (property.kind) {
    case TrpPropertyKind::Integer:
    case TrpPropertyKind::Set: {
        const auto v = TrpValueText::toInt(raw);
        if (!v) {
            m_report.addError(QStringLiteral("'%1' is not a valid integer value").arg(text(raw)));
            return;
        }
        converted = *v;
        break;
    }
    case TrpPropertyKind::Int64: {
        const auto v = TrpValueText::toInt64(text(raw));
        if (!v) {
            m_report.addError(QStringLiteral("'%1' is not a valid integer value").arg(text(raw)));
            return;
        }
        converted = static_cast<qlonglong>(*v);
        break;
    }
    case TrpPropertyKind::Float:
    case TrpPropertyKind::DateTime: {
        const auto v = TrpValueText::toDouble(raw);
        if (!v) {
            m_report.addError(QStringLiteral("'%1' is not a valid floating point value").arg(text(raw)));
            return;
        }
        converted = *v;
        break;
    }
    case TrpPropertyKind::Boolean:
    case TrpPropertyKind::Enumeration: {
        // A member name is tried first, then a number. With three members, "2" sets ordinal 2,
        // while "3" or an unknown name changes nothing and adds no error line.
        int ordinal = property.enumInfo->indexOf(raw);
        if (ordinal < 0) {
            const auto v = TrpValueText::toInt(raw);
            ordinal = v ? *v : -1;
        }
        // A name that is no member, or a number outside the enumeration, leaves the property as it was.
        if (ordinal < 0 || ordinal >= property.enumInfo->count()) {
            return;
        }
        converted = ordinal;
        break;
    }
    case TrpPropertyKind::String:
        converted = text(raw);
        break;
    // Hex text is turned into bytes, and the setter is called here directly, with its errors
    // prefixed by the object name. It therefore returns before the common set below.
    case TrpPropertyKind::Binary: {
        const auto bytes = TrpValueText::fromHex(text(raw));
        if (!bytes) {
            m_report.addError(objectName + QStringLiteral(": Invalid picture data"));
            return;
        }
        try {
            property.set(object, *bytes);
        } catch (const TrpError& e) {
            m_report.addError(objectName + QStringLiteral(": ") + e.message());
        }
        return;
    }
    // Kinds not listed above are left untouched.
    default:
        return;
    }
    try {
        property.set(object, converted);
    } catch (const TrpError& e) {
        m_report.addError(e.message());
    }
}

// Runs once, after the whole tree is read, in document order; each setter receives the decoded
// name text. Exceptions from a setter are not caught here.
void Reader::resolveReferences() {
    for (const PendingReference& r : m_references) {
        r.property->set(*r.object, r.text);
    }
}

} // namespace

// A failed scan gives the "Invalid file format" line plus the position line, and no object is
// read. A document with only a declaration has no root and gives neither errors nor objects.
// Otherwise objects are built first, then references are set, then loaded() runs on each object.
void TrpTemplateReader::read(TrpReport& report, const QByteArray& data, const QString& fileName) {
    TrpTagScanner scanner;
    if (!scanner.scan(QByteArrayView(data))) {
        const TrpTagScanner::Failure& failure = scanner.failure();
        report.addError(QStringLiteral("Invalid file format"),
                        whereItBroke(fileName, failure.where, failure.what));
        return;
    }
    if (scanner.root() < 0) {
        return;
    }
    Reader reader(report, scanner, fileName);
    reader.readRoot(scanner.root());
    reader.resolveReferences();
    report.forEachObject([](TrpComponent& o) { o.loaded(); });
}
