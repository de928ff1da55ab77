// Certificate numbers from their pattern, and due dates.
#include "calibration/CertificateNumber.h"

#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>

namespace yltx {

namespace {

// A pattern cut into literal text and fields.
struct Piece
{
    enum Kind
    {
        Text,
        Year4,
        Year2,
        Month,
        Day,
        Sequence
    };
    Kind kind = Text;
    QString text;  // for Text
    int width = 0; // for Sequence
};

// The pieces of `pattern`; an error (and no pieces) when it is not usable.
QList<Piece> piecesOf(const QString &pattern, QString *error)
{
    static const QRegularExpression kField(QStringLiteral("\\{([^{}]*)\\}"));
    static const QRegularExpression kSeqWidth(QStringLiteral("^seq:([0-9]+)$"));
    QList<Piece> out;
    int sequences = 0;
    qsizetype at = 0;
    auto literal = [&](const QString &text) -> bool {
        if (text.contains(u'{') || text.contains(u'}')) {
            *error = QCoreApplication::translate(
                         "yltx::CertificateNumber",
                         "证书编号格式“%1”的花括号不成对。请把每个字段写在一对花括号里，如 {yyyy}、{seq}。")
                         .arg(pattern);
            return false;
        }
        if (!text.isEmpty())
            out.append({Piece::Text, text, 0});
        return true;
    };
    for (QRegularExpressionMatchIterator it = kField.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!literal(pattern.mid(at, m.capturedStart() - at)))
            return {};
        at = m.capturedEnd();
        const QString name = m.captured(1);
        const QRegularExpressionMatch w = kSeqWidth.match(name);
        if (name == QLatin1String("yyyy")) {
            out.append({Piece::Year4, {}, 0});
        } else if (name == QLatin1String("yy")) {
            out.append({Piece::Year2, {}, 0});
        } else if (name == QLatin1String("mm")) {
            out.append({Piece::Month, {}, 0});
        } else if (name == QLatin1String("dd")) {
            out.append({Piece::Day, {}, 0});
        } else if (name == QLatin1String("seq") || w.hasMatch()) {
            const int width = w.hasMatch() ? w.captured(1).toInt() : 0;
            if ((w.hasMatch() && width < 1) || width > kMaxSequenceWidth) {
                *error = QCoreApplication::translate("yltx::CertificateNumber",
                                                     "证书编号格式中 {seq:N} 的宽度须为 1 到 %1，请改正。")
                             .arg(kMaxSequenceWidth);
                return {};
            }
            out.append({Piece::Sequence, {}, width});
            ++sequences;
        } else {
            *error = QCoreApplication::translate(
                         "yltx::CertificateNumber",
                         "证书编号格式中的字段“{%1}”不认识。请只用这些字段：{yyyy}、{yy}、{mm}、{dd}、{seq}、{seq:4}。")
                         .arg(name);
            return {};
        }
    }
    if (!literal(pattern.mid(at)))
        return {};
    if (sequences != 1) {
        *error = QCoreApplication::translate(
            "yltx::CertificateNumber",
            "证书编号格式须含且只含一个序号字段 {seq}（或 {seq:4} 等），每个编号才不同。请改正格式。");
        return {};
    }
    return out;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CertificateNumber::validatePattern(const QString &pattern)
{
    QString error;
    piecesOf(pattern, &error);
    return error;
}

QString CertificateNumber::format(const QString &pattern, const QDate &date, int sequence)
{
    QString error;
    const QList<Piece> pieces = piecesOf(pattern, &error);
    if (!error.isEmpty() || !date.isValid() || sequence < 0)
        return {};
    QString out;
    for (const Piece &p : pieces) {
        switch (p.kind) {
        case Piece::Text:
            out += p.text;
            break;
        case Piece::Year4:
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case Piece::Year2:
            out += twoDigits(date.year());
            break;
        case Piece::Month:
            out += twoDigits(date.month());
            break;
        case Piece::Day:
            out += twoDigits(date.day());
            break;
        case Piece::Sequence:
            out += QStringLiteral("%1").arg(sequence, p.width, 10, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

QString CertificateNumber::next(const QString &pattern, const QDate &date, int lastSequence)
{
    return format(pattern, date, std::max(lastSequence, 0) + 1);
}

std::optional<int> CertificateNumber::sequenceOf(const QString &pattern, const QString &number)
{
    QString error;
    const QList<Piece> pieces = piecesOf(pattern, &error);
    if (!error.isEmpty())
        return std::nullopt;
    QString expression = QStringLiteral("^");
    for (const Piece &p : pieces) {
        switch (p.kind) {
        case Piece::Text:
            expression += QRegularExpression::escape(p.text);
            break;
        case Piece::Year4:
            expression += QStringLiteral("[0-9]{4}");
            break;
        case Piece::Year2:
        case Piece::Month:
        case Piece::Day:
            expression += QStringLiteral("[0-9]{2}");
            break;
        case Piece::Sequence:
            expression += p.width > 0 ? QStringLiteral("([0-9]{%1,})").arg(p.width) : QStringLiteral("([0-9]+)");
            break;
        }
    }
    const QRegularExpressionMatch m = QRegularExpression(expression + QStringLiteral("$")).match(number);
    bool ok = false;
    const int seq = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    return ok ? std::optional(seq) : std::nullopt;
}

QDate dueDate(const QDate &calibrated, int months)
{
    if (!calibrated.isValid() || months < 1 || months > kMaxDueMonths)
        return {};
    // QDate::addMonths keeps the day where the month has it and takes the
    // month's last day where it does not.
    return calibrated.addMonths(months);
}

} // namespace yltx
