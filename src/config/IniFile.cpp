// Reading and writing INI files in GBK or UTF-8, every other line kept as it was (see IniFile.h).
#include "config/IniFile.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace yltx {

namespace {

constexpr char kGbkCodec[] = "GB18030";
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'['))
        return std::nullopt;
    // The name ends at the first closing bracket, so "[A] ; note" is still section A.
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// Splits "key = value" lines; comments and blank lines give false.
bool keyValue(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return false;
    // Only the first equals sign splits the line: "a=b=c" gives the key "a" and the value "b=c". A
    // line that starts with the sign has no key and is passed over.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::Encoding IniFile::detectEncoding(const QByteArray &bytes)
{
    // The decoder knows of an error only after it has run, so the text is decoded and then
    // dropped. Plain ASCII is valid UTF-8 and reports Utf8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return utf8.hasError() ? Encoding::Gbk : Encoding::Utf8;
}

QString IniFile::decode(const QByteArray &bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // Stateless makes an incomplete sequence at the end come out as a replacement character
        // instead of being held back for a next call. readString needs this to notice a character
        // cut in half.
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return d.decode(bytes);
    }
    QStringDecoder d(kGbkCodec);
    // If Qt offers no such codec, the system's local 8-bit encoding is used, here and in encode
    // alike.
    if (!d.isValid())
        return QString::fromLocal8Bit(bytes);
    return d.decode(bytes);
}

QByteArray IniFile::encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QStringEncoder e(kGbkCodec);
    if (!e.isValid())
        return text.toLocal8Bit();
    return e.encode(text);
}

IniFile::Loaded IniFile::load() const
{
    Loaded l;
    QFile f(m_path);
    if (m_path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return l;
    QByteArray bytes = f.readAll();
    l.exists = true;
    if (bytes.startsWith(kUtf8Bom)) {
        l.bom = true;
        bytes.remove(0, kUtf8Bom.size());
    }
    l.encoding = l.bom ? Encoding::Utf8 : detectEncoding(bytes);
    const QString text = decode(bytes, l.encoding);
    // One CRLF anywhere, or no line break at all, makes the file CRLF. writeString joins every
    // line with this ending, so a file of mixed endings becomes uniform on its first write.
    l.eol =
        text.contains(QStringLiteral("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    l.lines = text.split(u'\n');
    for (QString &line : l.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // "a\nb\n" splits into a, b and an empty tail that is only the final line end.
    l.finalEol = text.isEmpty() || text.endsWith(u'\n');
    if (!l.lines.isEmpty() && l.lines.last().isEmpty())
        l.lines.removeLast();
    return l;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Loaded l = load();
    bool inSection = false;
    for (const QString &line : l.lines) {
        if (const auto name = sectionName(line)) {
            // Set anew at each header, so a section that appears twice is searched in both places
            // and the first matching key wins.
            inSection = sameName(*name, section);
            continue;
        }
        QString k, v;
        if (!inSection || !keyValue(line, &k, &v) || !sameName(k, key))
            continue;
        // The length test keeps a lone quote, which both starts and ends the value, from being
        // taken as a pair.
        if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
            v = v.mid(1, v.size() - 2);
        // The limit counts bytes in the file's encoding, not characters. In UTF-8, 683 Chinese
        // characters of three bytes make 2049 bytes; the cut at 2047 leaves 682 whole ones and a
        // stray byte, which the loop below removes.
        QByteArray raw = encode(v, l.encoding);
        if (raw.size() > kMaxValueBytes) {
            raw.truncate(kMaxValueBytes);
            // Drop a multi-byte character cut in half.
            QString cut = decode(raw, l.encoding);
            while (!cut.isEmpty() && cut.back() == QChar::ReplacementCharacter)
                cut.chop(1);
            return cut;
        }
        return v;
    }
    return def;
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Read as 64 bits so that a number too large for an int fails the range test instead of
    // wrapping: 0xFFFFFFFF is refused, not read as -1.
    qlonglong v = 0;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && (t[0].isDigit() || t[0] == u'-' || t[0] == u'+'))
        v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = int(v);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    // The empty default does not parse as an integer, so an absent key ends at def just as an
    // unreadable value does.
    int v = def;
    return parseInteger(readString(section, key, QString()), &v) ? v : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Loaded l = load();
    setEntry(l, section, key, value);
    return save(l);
}

bool IniFile::writeStrings(const QList<IniEntry> &entries, const QStringList &rewritten)
{
    Loaded l = load();
    for (const QString &section : rewritten)
        clearSection(l, section);
    for (const IniEntry &e : entries)
        setEntry(l, e.section, e.key, e.value);
    return save(l);
}

void IniFile::setEntry(Loaded &l, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;

    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1;
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < l.lines.size() && !written; ++i) {
        if (const auto name = sectionName(l.lines[i])) {
            if (inSection)
                break;
            inSection = sameName(*name, section);
            if (inSection) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!l.lines[i].trimmed().isEmpty())
            lastInSection = i;
        QString k, v;
        if (keyValue(l.lines[i], &k, &v) && sameName(k, key)) {
            l.lines[i] = entry;
            written = true;
        }
    }
    if (!written) {
        if (sectionLine >= 0) {
            l.lines.insert(lastInSection + 1, entry);
        } else {
            if (!l.lines.isEmpty() && !l.lines.last().trimmed().isEmpty())
                l.lines.append(QString());
            l.lines.append(u'[' + section + u']');
            l.lines.append(entry);
        }
    }
}

void IniFile::clearSection(Loaded &l, const QString &section)
{
    bool inSection = false;
    for (qsizetype i = 0; i < l.lines.size();) {
        if (const auto name = sectionName(l.lines[i])) {
            inSection = sameName(*name, section);
            ++i;
            continue;
        }
        QString k, v;
        if (inSection && keyValue(l.lines[i], &k, &v))
            l.lines.removeAt(i);
        else
            ++i;
    }
}

bool IniFile::save(const Loaded &l) const
{
    QString text = l.lines.join(l.eol);
    if (l.finalEol || !l.exists)
        text += l.eol;
    QByteArray bytes = encode(text, l.encoding);
    if (l.bom)
        bytes.prepend(kUtf8Bom);

    return writeFileAtomically(m_path, bytes);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

} // namespace yltx
