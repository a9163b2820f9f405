/*
 * Turns a formula over the project's lines into a new line, and removes lines again. Text typed
 * with decimal commas is first brought to the parser's notation; compile() then replaces the
 * bracketed line names by variables, makes a trial run and looks for a few simple shapes.
 * evaluate() computes those shapes in a loop of its own and leaves the rest to muParser, and both
 * ways turn missing inputs and non-finite results into missing values. Adding a line runs every
 * check before it changes the document. A compiled formula keeps line indexes, not names, so it
 * must be compiled again once lines have been removed.
 */
#include "calcline.h"

#include "psychro.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <muParser.h>

namespace
{

constexpr int kFewSamples = 16;
constexpr int kAxisSteps = 20; // a value axis has 21 ticks

// The missing-value test of the model, inlined for the loops over whole buffers.
inline bool missing(double v)
{
    // Written as a negated range so that NaN fails it too. Converting a double outside the int64
    // range is undefined, so such values leave here as not missing.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return false;
    // Only the low 32 bits of the truncated value are compared; a fraction or other high bits make
    // no difference.
    const auto t = static_cast<int64_t>(v);
    return static_cast<uint32_t>(static_cast<uint64_t>(t) & 0xffffffffu) == 0xBAADF00Du;
}

// The four functions with three arguments share one signature, so that the fast path can call any
// of them through one pointer. Those that need no pressure ignore it.
double fDewPoint3(double t, double rh, double)
{
    return Psychro::dewPoint(t, rh);
}

double fAbsHum3(double t, double rh, double)
{
    return Psychro::absoluteHumidity(t, rh);
}

double fMixRatio3(double t, double rh, double p)
{
    return Psychro::mixingRatio(t, rh, p);
}

double fEnthalpy3(double t, double rh, double p)
{
    return Psychro::enthalpy(t, rh, p);
}

// "character n" for a 0-based position.
QString at(int position)
{
    return QString::number(position + 1);
}

// The callbacks run in muParser's bulk loop, possibly on several threads: pure functions.
double fDewPoint(double t, double rh)
{
    return Psychro::dewPoint(t, rh);
}

double fAbsHum(double t, double rh)
{
    return Psychro::absoluteHumidity(t, rh);
}

// mixratio and enthalpy take the pressure as an optional third argument.
void checkArguments(const char *name, int n)
{
    // Runs before the callers read a[0] and a[1]. The position -1 says that the place is unknown
    // here; parserError() then looks for the name in the formula.
    if (n < 2)
        throw mu::ParserError(mu::ecTOO_FEW_PARAMS, -1, name);
    if (n > 3)
        throw mu::ParserError(mu::ecTOO_MANY_PARAMS, -1, name);
}

double fMixRatio(const double *a, int n)
{
    checkArguments("mixratio", n);
    return Psychro::mixingRatio(a[0], a[1], n == 3 ? a[2] : Psychro::kStandardPressure);
}

double fEnthalpy(const double *a, int n)
{
    checkArguments("enthalpy", n);
    return Psychro::enthalpy(a[0], a[1], n == 3 ? a[2] : Psychro::kStandardPressure);
}

// The line a reference names: the exact name first, then one that differs in
// case or surrounding blanks only. -1 when none.
int lineByName(const ChartSetup &setup, const QString &name)
{
    // Two passes, so that names differing only in case stay apart: with lines "temp" and "Temp",
    // [Temp] finds the second by its exact name, while [TEMP] finds the first. Among equal matches
    // the lowest index wins.
    const int n = qBound(0, setup.lineCount, kLineCount);
    for (int i = 0; i < n; ++i)
        if (fieldText(setup.lineName[i], 32) == name)
            return i;
    const QString wanted = name.trimmed();
    for (int i = 0; i < n; ++i)
        if (fieldText(setup.lineName[i], 32).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The word or reference of the formula at position, for a message.
QString tokenAt(const QString &formula, int position)
{
    // Positions may come straight from the parser, so one outside the formula gives an empty
    // string. Inside it at least one character comes back: position 3 of "abc+1" gives "+". A
    // reference comes back with its brackets, or up to the end of the formula when it is not
    // closed.
    if (position < 0 || position >= formula.size())
        return QString();
    if (formula.at(position) == QLatin1Char('[')) {
        const int close = formula.indexOf(QLatin1Char(']'), position);
        return formula.mid(position, close < 0 ? -1 : close - position + 1);
    }
    int end = position;
    while (end < formula.size()
        && (formula.at(end).isLetterOrNumber() || formula.at(end) == QLatin1Char('_')
            || formula.at(end) == QLatin1Char('.')))
        ++end;
    return formula.mid(position, std::max(end - position, 1));
}

// The first "," outside parentheses and names: the parser reads it as a second
// result, which a line cannot have. -1 when there is none.
int topLevelComma(const QString &formula)
{
    // In "mixratio([A],[B]),3" the comma at index 12 lies at depth 1 and is passed over; the one
    // at index 17 is returned.
    int depth = 0;
    bool inName = false;
    for (int i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        if (c == QLatin1Char('['))
            inName = true;
        else if (c == QLatin1Char(']'))
            inName = false;
        else if (inName)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth <= 0)
            return i;
    }
    return -1;
}

CalcError parserError(const mu::ParserError &e, const QString &formula)
{
    CalcError error;
    // Kept within the formula's length. A negative position stays and means that no place is
    // known.
    error.position = std::min(e.GetPos(), int(formula.size()));
    const QString token = QString::fromStdString(e.GetToken());
    switch (e.GetCode()) {
    case mu::ecEMPTY_EXPRESSION:
        error.message = QCoreApplication::translate("CalcLine", "The formula is empty.");
        error.position = -1;
        break;
    case mu::ecUNEXPECTED_EOF:
    case mu::ecMISSING_PARENS:
    case mu::ecMISSING_ELSE_CLAUSE:
        error.message = QCoreApplication::translate(
            "CalcLine", "The formula ends too early: a value or a closing parenthesis is missing.");
        // The end of the formula is marked, whatever position the parser gave, because that is
        // where something has to be added.
        error.position = formula.size();
        break;
    case mu::ecUNASSIGNABLE_TOKEN:
        // A character that starts no name is just out of place.
        if (error.position >= 0 && error.position < formula.size() && !formula.at(error.position).isLetter()
            && formula.at(error.position) != QLatin1Char('_')) {
            error.message = QCoreApplication::translate("CalcLine", "Unexpected \"%1\" at character %2.")
                                .arg(formula.at(error.position), at(error.position));
            break;
        }
        error.message = QCoreApplication::translate("CalcLine",
            "Unknown name \"%1\" at character %2. Lines are written in square brackets, "
            "like [Temp Innen].")
                            .arg(tokenAt(formula, error.position), at(error.position));
        break;
    case mu::ecTOO_FEW_PARAMS:
    case mu::ecTOO_MANY_PARAMS: {
        // Errors thrown by checkArguments() carry no position, so the first place where the
        // function's name occurs is used, or the start when it is not found.
        if (error.position < 0)
            error.position = std::max(0, formula.indexOf(token));
        error.message
            = QCoreApplication::translate("CalcLine", "Wrong number of arguments for \"%1\" at character %2.")
                  .arg(token, at(error.position));
        break;
    }
    case mu::ecUNEXPECTED_OPERATOR:
    case mu::ecUNEXPECTED_ARG_SEP:
    case mu::ecUNEXPECTED_ARG:
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
    case mu::ecUNEXPECTED_PARENS:
    case mu::ecUNEXPECTED_FUN:
    case mu::ecUNEXPECTED_CONDITIONAL:
    case mu::ecMISPLACED_COLON:
        // An unexpected token at or past the end has no text to quote, so it is reported as a
        // formula that ends too early.
        if (error.position >= formula.size() || tokenAt(formula, error.position).isEmpty()) {
            error.message = QCoreApplication::translate(
                "CalcLine", "The formula ends too early: a value or a closing parenthesis is missing.");
            error.position = formula.size();
            break;
        }
        error.message = QCoreApplication::translate("CalcLine", "Unexpected \"%1\" at character %2.")
                            .arg(tokenAt(formula, error.position), at(error.position));
        break;
    default:
        if (error.position >= 0)
            error.message
                = QCoreApplication::translate("CalcLine", "The formula cannot be read at character %1.")
                      .arg(at(error.position));
        else
            error.message = QCoreApplication::translate("CalcLine", "The formula cannot be read.");
        break;
    }
    return error;
}

} // namespace

// Changes one character for one, so positions in the result are also positions in the typed text.
// With the comma style "mixratio([A];[B];1013,25)" becomes "mixratio([A],[B],1013.25)"; text in
// brackets stays as it is. On failure cForm is not written. Both cForm and error may be null.
bool calcFormulaToC(const QString &typed, NumberStyle style, QString *cForm, CalcError *error)
{
    QString out = typed;
    if (style == NumberStyle::Comma) {
        bool inName = false;
        for (int i = 0; i < out.size(); ++i) {
            const QChar c = out.at(i);
            if (c == QLatin1Char('['))
                inName = true;
            else if (c == QLatin1Char(']'))
                inName = false;
            if (inName)
                continue;
            if (c == QLatin1Char(';')) {
                out[i] = QLatin1Char(',');
            } else if (c == QLatin1Char(',')) {
                // A decimal comma stands inside a number: a digit follows it.
                if (i + 1 < out.size() && out.at(i + 1).isDigit()) {
                    out[i] = QLatin1Char('.');
                } else {
                    if (error) {
                        error->position = i;
                        error->message = QCoreApplication::translate("CalcLine",
                            "Write \";\" between the arguments of a function (character %1): "
                            "\",\" is the decimal comma.")
                                             .arg(at(i));
                    }
                    return false;
                }
            }
        }
    }
    if (cForm)
        *cForm = out;
    return true;
}

// The way back for display: "0.5*[T.1]" becomes "0,5*[T.1]" in the comma style. The point inside
// the brackets belongs to the line's name and stays, or the name would no longer be found.
QString calcFormulaFromC(const QString &cForm, NumberStyle style)
{
    if (style == NumberStyle::Point)
        return cForm;
    QString out = cForm;
    bool inName = false;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('['))
            inName = true;
        else if (c == QLatin1Char(']'))
            inName = false;
        else if (!inName && c == QLatin1Char(','))
            out[i] = QLatin1Char(';');
        else if (!inName && c == QLatin1Char('.'))
            out[i] = QLatin1Char(',');
    }
    return out;
}

// Nothing is escaped: compile() ends a reference at the first "]" and refuses a "[" inside it, so
// a name holding brackets cannot be referred to this way.
QString calcLineReference(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Both are defined here, where muParser.h has made mu::Parser a complete type, as destroying the
// parser held by m_parser requires.
CalcFormula::CalcFormula() = default;
CalcFormula::~CalcFormula() = default;

// Expects the parser's own notation, with "," between arguments and "." in numbers. Earlier
// results are dropped first, so after a failure the object is invalid and evaluate() returns 0.
// error is written on failure only.
bool CalcFormula::compile(const QString &formula, const ChartSetup &setup, CalcError *error)
{
    m_valid = false;
    m_refs.clear();
    m_inputs.clear();
    m_parser = std::make_unique<mu::Parser>();
    CalcError failure;

    // Each reference becomes a variable name exactly as long as it, so that the
    // parser's positions are the positions in the formula as typed.
    QString translated = formula;
    for (int i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        // The loop jumps over each complete reference, so a "]" met here has no opening bracket.
        if (c == QLatin1Char(']')) {
            failure = { QCoreApplication::translate("CalcLine", "A \"]\" without its \"[\" at character %1.")
                            .arg(at(i)),
                i };
            break;
        }
        if (c != QLatin1Char('['))
            continue;
        const int close = formula.indexOf(QLatin1Char(']'), i + 1);
        const int nextOpen = formula.indexOf(QLatin1Char('['), i + 1);
        // Another "[" before the next "]" means that this one was never closed: "[A + [B]" is
        // reported at its first character rather than as an odd name.
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            failure = { QCoreApplication::translate(
                            "CalcLine", "The line name at character %1 has no closing \"]\".")
                            .arg(at(i)),
                i };
            break;
        }
        const QString name = formula.mid(i + 1, close - i - 1);
        if (name.trimmed().isEmpty()) {
            failure = { QCoreApplication::translate(
                            "CalcLine", "A line name is missing between the brackets at character %1.")
                            .arg(at(i)),
                i };
            break;
        }
        const int line = lineByName(setup, name);
        if (line < 0) {
            failure
                = { QCoreApplication::translate("CalcLine", "The project has no line \"%1\" (character %2).")
                          .arg(name, at(i)),
                      i };
            break;
        }
        const int length = close - i + 1; // at least 3, as is "L15"
        std::string variable = "L" + std::to_string(line);
        variable.resize(static_cast<size_t>(length), '_');
        for (int k = 0; k < length; ++k)
            translated[i + k] = QLatin1Char(variable[static_cast<size_t>(k)]);
        // References to one line can differ in length: "[Temp]" and "[ Temp ]" give "L2____" and
        // "L2______". Each needs its own variable, while m_inputs lists the line once, in the
        // order of first mention.
        if (std::none_of(
                m_refs.cbegin(), m_refs.cend(), [&](const Ref &r) { return r.variable == variable; }))
            m_refs.append({ variable, line });
        if (!m_inputs.contains(line))
            m_inputs.append(line);
        i = close;
    }

    if (failure.message.isEmpty()) {
        try {
            m_parser->DefineFun("dewpoint", fDewPoint);
            m_parser->DefineFun("abshum", fAbsHum);
            m_parser->DefineFun("mixratio", fMixRatio);
            m_parser->DefineFun("enthalpy", fEnthalpy);
            // Bound to the buffers at evaluation; a scalar run now finds every error.
            static double probe = 50.0;
            // The parser keeps the address and not the value, so the probe is static and outlives
            // this call. evaluate() binds the variables to the samples before it lets the parser
            // run.
            for (const Ref &r : m_refs)
                m_parser->DefineVar(r.variable, &probe);
            // One byte a character keeps the positions (other text is refused anyway).
            const std::string expression = translated.toLatin1().toStdString();
            m_parser->SetExpr(expression);
            // The text is parsed at this call, and the functions check their argument counts in
            // it. The value is dropped; what counts is whether an exception comes and how many
            // results there are.
            m_parser->Eval();
            m_valid = m_parser->GetNumResults() == 1;
            if (!m_valid) {
                const int comma = std::max(0, topLevelComma(formula));
                failure = { QCoreApplication::translate("CalcLine", "Unexpected \"%1\" at character %2.")
                                .arg(QStringLiteral(","), at(comma)),
                    comma };
            }
            if (m_valid)
                recogniseShape(expression);
        } catch (const mu::ParserError &e) {
            failure = parserError(e, formula);
        }
    }
    // Reached by bracket errors, parser errors and a second result alike. No half-filled list of
    // references is left behind.
    if (!m_valid) {
        m_refs.clear();
        m_inputs.clear();
        if (error)
            *error = failure;
    }
    return m_valid;
}

// Compares the translated text with three patterns: a function of two lines, a sum or difference
// of two lines, and a factor times a line with an optional offset. The rest goes to the parser.
// Call it only on text the parser has accepted: with its blanks removed, "1 2*L0_" would read as
// 12*L0_.
void CalcFormula::recogniseShape(const std::string &translated)
{
    m_fast = Fast();
    const QString e
        = QString::fromLatin1(translated.c_str()).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // Covers any variable compile() makes. The number pattern below takes no sign and no leading
    // point, so "-2*[A]" is left to the parser.
    static const QString var = QStringLiteral("(L\\d+_*)");
    static const QString num = QStringLiteral("(\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?)");
    // Each inserted pattern brings its own capture group: here 1 is the function, 2 and 3 are the
    // lines and 4 is the pressure. In the linear pattern 1 is the factor, 2 the line, 3 the sign
    // and 4 the offset.
    static const QRegularExpression call(
        QStringLiteral("^(dewpoint|abshum|mixratio|enthalpy)\\(%1,%1(?:,%2)?\\)$").arg(var, num));
    static const QRegularExpression twoLines(QStringLiteral("^%1([-+])%1$").arg(var));
    static const QRegularExpression linear(QStringLiteral("^%2\\*%1(?:([-+])%2)?$").arg(var, num));
    const auto lineOf = [this](const QString &variable) {
        for (const Ref &r : m_refs)
            if (r.variable == variable.toStdString())
                return r.line;
        return -1;
    };
    QRegularExpressionMatch m = call.match(e);
    if (m.hasMatch()) {
        const QString f = m.captured(1);
        const bool pressure = !m.captured(4).isEmpty();
        if (pressure && (f == QLatin1String("dewpoint") || f == QLatin1String("abshum")))
            return; // an error the parser reported already
        m_fast.function = f == QLatin1String("dewpoint") ? fDewPoint3
            : f == QLatin1String("abshum")               ? fAbsHum3
            : f == QLatin1String("mixratio")             ? fMixRatio3
                                                         : fEnthalpy3;
        m_fast.a = lineOf(m.captured(2));
        m_fast.b = lineOf(m.captured(3));
        m_fast.pressure = pressure ? m.captured(4).toDouble() : Psychro::kStandardPressure;
        m_fast.shape = Shape::Function;
    } else if ((m = twoLines.match(e)).hasMatch()) {
        m_fast.a = lineOf(m.captured(1));
        m_fast.b = lineOf(m.captured(3));
        m_fast.shape = m.captured(2) == QLatin1String("-") ? Shape::Difference : Shape::Sum;
    } else if ((m = linear.match(e)).hasMatch()) {
        m_fast.factor = m.captured(1).toDouble();
        m_fast.a = lineOf(m.captured(2));
        // The same line twice, so that evaluateFast() can read and test two inputs for every
        // shape.
        m_fast.b = m_fast.a;
        const double offset = m.captured(4).isEmpty() ? 0.0 : m.captured(4).toDouble();
        // The sign is captured apart from the number: "2*[A]-3" gives factor 2 and offset -3.
        m_fast.offset = m.captured(3) == QLatin1String("-") ? -offset : offset;
        m_fast.shape = Shape::Linear;
    }
    if (m_fast.a < 0 || m_fast.b < 0)
        m_fast = Fast();
}

// Called by evaluate() for recognised shapes only, with n already limited to the rows of the lines
// used. One pass does the calculation and both replacements by the missing value.
int CalcFormula::evaluateFast(const ChartData &doc, double *out, int n) const
{
    const double *a = doc.lineData[m_fast.a]->value;
    const double *b = doc.lineData[m_fast.b]->value;
    const Fast f = m_fast;
    for (int k = 0; k < n; ++k) {
        const double x = a[k];
        const double y = b[k];
        if (missing(x) || missing(y)) {
            out[k] = kMissingValue;
            continue;
        }
        double v;
        switch (f.shape) {
        case Shape::Function:
            v = f.function(x, y, f.pressure);
            break;
        case Shape::Sum:
            v = x + y;
            break;
        case Shape::Difference:
            v = x - y;
            break;
        // Only the linear shape is left for this branch, since evaluate() keeps the general one
        // away.
        default:
            v = f.factor * x + f.offset;
            break;
        }
        out[k] = std::isfinite(v) ? v : kMissingValue;
    }
    return n;
}

int CalcFormula::rows(const ChartData &doc) const
{
    if (m_inputs.isEmpty())
        return qBound(0, doc.lineData[0]->count, kMaxSamples);
    int n = kMaxSamples;
    for (int line : m_inputs)
        n = std::min(n, qBound(0, doc.lineData[line]->count, kMaxSamples));
    return n;
}

const int64_t *CalcFormula::times(const ChartData &doc) const
{
    return doc.lineData[m_inputs.isEmpty() ? 0 : m_inputs.first()]->time;
}

// Returns the number of values written to out, which is 0 for a formula that did not compile. out
// needs room for the smaller of limit and rows(), and must not be the value buffer of an input
// line, because the inputs are read again after the calculation.
int CalcFormula::evaluate(const ChartData &doc, double *out, int limit)
{
    if (!m_valid)
        return 0;
    const int n = std::min(rows(doc), std::max(limit, 0));
    if (n == 0)
        return 0;
    if (m_fast.shape != Shape::General)
        return evaluateFast(doc, out, n);
    try {
        if (n <= kFewSamples) {
            // A preview: starting the bulk mode's threads costs more than these few.
            for (int k = 0; k < n; ++k) {
                for (const Ref &r : m_refs)
                    m_parser->DefineVar(r.variable, doc.lineData[r.line]->value + k);
                out[k] = m_parser->Eval();
            }
        } else {
            // The parser reads sample k of a variable at its address + k.
            for (const Ref &r : m_refs)
                m_parser->DefineVar(r.variable, doc.lineData[r.line]->value);
            m_parser->Eval(out, n);
        }
    } catch (const mu::ParserError &) {
        // An error part way through would leave some values written and others not, so the whole
        // result becomes missing.
        std::fill(out, out + n, kMissingValue);
        return n;
    }
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(out[k]))
            out[k] = kMissingValue;
    // To the parser the missing value is an ordinary number, and the result may look like a
    // plausible one. Such samples are therefore overwritten after the calculation, from the inputs
    // themselves.
    for (int line : m_inputs) {
        const double *in = doc.lineData[line]->value;
        for (int k = 0; k < n; ++k)
            if (missing(in[k]))
                out[k] = kMissingValue;
    }
    return n;
}

// The length is measured with surrounding blanks, although addCalculatedLine() stores the name
// without them. The Latin-1 round trip finds characters that would change when stored.
bool checkCalcName(const ChartSetup &setup, const QString &name, CalcError *error)
{
    QString message;
    if (name.trimmed().isEmpty())
        message = QCoreApplication::translate("CalcLine", "The new line needs a name.");
    else if (name.size() > kCalcNameLength)
        message = QCoreApplication::translate("CalcLine", "The name \"%1\" is longer than %2 characters.")
                      .arg(name)
                      .arg(kCalcNameLength);
    else if (QString::fromLatin1(name.toLatin1()) != name)
        message = QCoreApplication::translate(
            "CalcLine", "The name \"%1\" holds characters that a project cannot store.")
                      .arg(name);
    else {
        // Names are compared without case and outer blanks, as the second pass of lineByName()
        // does, so that a loosely written reference cannot fit both an old line and the new one.
        const int n = qBound(0, setup.lineCount, kLineCount);
        for (int i = 0; i < n; ++i)
            if (fieldText(setup.lineName[i], 32).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                message
                    = QCoreApplication::translate("CalcLine", "The project has a line named \"%1\" already.")
                          .arg(fieldText(setup.lineName[i], 32));
    }
    if (message.isEmpty())
        return true;
    if (error)
        *error = { message, -1 };
    // The -1 tells the caller that the error lies in the name and has no place in the formula.
    return false;
}

// Looks only at the start of the formula: "dewpoint([T],[H])+1" gets the unit of dewpoint. Without
// a known function in front, the first line mentioned gives unit and decimals, and failing that
// the unit is empty with one decimal. unit and decimals must not be null.
void suggestCalcUnit(const QString &formula, const ChartSetup &setup, QString *unit, int *decimals)
{
    struct Known {
        const char *function;
        const char *unit;
    };
    static const Known known[] = { { "dewpoint", "\u00b0C" }, { "abshum", "g/m\u00b3" },
        { "mixratio", "g/kg" }, { "enthalpy", "kJ/kg" } };
    const QString f = formula.trimmed();
    for (const Known &k : known) {
        // The parenthesis must follow, blanks allowed, so a longer word that merely begins with a
        // function's name does not count.
        if (f.startsWith(QLatin1String(k.function))
            && f.midRef(int(std::strlen(k.function))).trimmed().startsWith('(')) {
            *unit = QString::fromUtf8(k.unit);
            *decimals = 1;
            return;
        }
    }
    *unit = QString();
    *decimals = 1;
    const int open = f.indexOf(QLatin1Char('['));
    const int close = f.indexOf(QLatin1Char(']'), open + 1);
    if (open >= 0 && close > open) {
        const int line = lineByName(setup, f.mid(open + 1, close - open - 1));
        if (line >= 0) {
            *unit = fieldText(setup.lineUnit[line], 8);
            *decimals = std::min<int>(setup.lineDecimals[line], 6);
        }
    }
}

namespace
{

// Changes nothing in doc. The compiled formula is left in the caller's object, so
// addCalculatedLine() can evaluate it without compiling again.
bool checkSpec(const ChartData &doc, const CalcLineSpec &spec, CalcFormula &formula, CalcError *error)
{
    // Tested first: below this limit there is a free slot at index lineCount for the new line.
    if (doc.setup.lineCount >= kLineCount) {
        if (error)
            *error = { QCoreApplication::translate("CalcLine",
                           "The project holds %1 lines, the most it can. Remove a line first (its line "
                           "settings: \"Remove Line\").")
                           .arg(kLineCount),
                -1 };
        return false;
    }
    if (!checkCalcName(doc.setup, spec.name, error))
        return false;
    if (spec.unit.size() > kCalcUnitLength || QString::fromLatin1(spec.unit.toLatin1()) != spec.unit) {
        if (error)
            *error = { QCoreApplication::translate("CalcLine",
                           "The unit \"%1\" is longer than %2 characters or holds characters a project "
                           "cannot store.")
                           .arg(spec.unit)
                           .arg(kCalcUnitLength),
                -1 };
        return false;
    }
    if (spec.decimals < 0 || spec.decimals > 6) {
        if (error)
            *error = { QCoreApplication::translate("CalcLine", "Decimals must lie between 0 and 6."), -1 };
        return false;
    }
    return formula.compile(spec.formula, doc.setup, error);
}

} // namespace

bool checkCalcLine(const ChartData &doc, const CalcLineSpec &spec, CalcError *error)
{
    CalcFormula formula;
    return checkSpec(doc, spec, formula, error);
}

// Finds limits that enclose the values and lie 20 round steps apart. For 13 to 47 the step 1
// reaches only from 13 to 33; the step 2 starts at 12, ends at 52 and is taken.
void roundAxisRange(double minimum, double maximum, double *lower, double *upper)
{
    // The negated comparison also catches NaN, which would otherwise run through all the
    // arithmetic below.
    if (!(minimum <= maximum) || !std::isfinite(minimum) || !std::isfinite(maximum)) {
        *lower = 0.0;
        *upper = 1.0;
        return;
    }
    // The chart divides every value axis into kAxisSteps: with a round step
    // from a round start every tick is a round number.
    if (minimum == maximum) { // a constant line runs through the middle
        minimum -= 0.5;
        maximum += 0.5;
    }
    const double span = maximum - minimum;
    // The power of ten at or below the exact step, where the search begins: a span of 34 needs 1.7
    // a step, which gives 1.
    const double decade = std::pow(10.0, std::floor(std::log10(span / kAxisSteps)));
    // Rounding the start down can cost the upper end, so a step wide enough for the span may still
    // fail. For 19 to 58.5 the step 2 runs from 18 to 58, just too low, and 2.5 gives 17.5 to
    // 67.5.
    for (double d = decade;; d *= 10.0) {
        for (double m : { 1.0, 2.0, 2.5, 5.0 }) {
            const double step = m * d;
            const double from = std::floor(minimum / step) * step;
            if (from + kAxisSteps * step >= maximum && from + kAxisSteps * step > from) {
                *lower = from;
                *upper = from + kAxisSteps * step;
                return;
            }
        }
    }
}

// Returns the index of the new line, or -1 with doc unchanged when a check fails.
int addCalculatedLine(ChartData &doc, const CalcLineSpec &spec, CalcError *error)
{
    CalcFormula formula;
    if (!checkSpec(doc, spec, formula, error))
        return -1;
    ChartSetup &s = doc.setup;
    const int i = qBound(0, s.lineCount, kLineCount - 1);
    LineData &line = *doc.lineData[i];
    // Writes straight into the free slot. That is no input of the formula, because compile()
    // accepts only lines below lineCount.
    const int n = formula.evaluate(doc, line.value);
    std::memcpy(line.time, formula.times(doc), sizeof(int64_t) * static_cast<size_t>(n));
    line.count = n;
    line.reserved = 0;

    // Missing values are left out of the range. When no value is left, both ends stay 0 and
    // roundAxisRange() widens them around zero.
    double minimum = 0.0;
    double maximum = 0.0;
    bool any = false;
    for (int k = 0; k < n; ++k) {
        const double v = line.value[k];
        if (missing(v))
            continue;
        minimum = any ? std::min(minimum, v) : v;
        maximum = any ? std::max(maximum, v) : v;
        any = true;
    }
    roundAxisRange(minimum, maximum, &s.axisMin[i], &s.axisMax[i]);

    // A setup with the defaults, from which the new line takes the colour of its slot.
    ChartSetup fresh;
    ChartData::initSetup(fresh);
    int left = 0;
    int right = 0;
    // Counts the visible axes on each side; lines that are hidden or have no axis of their own
    // take no room.
    for (int j = 0; j < s.lineCount; ++j) {
        if ((s.lineFlags[j] & kLineShown) && (s.lineFlags[j] & kLineAxisVisible))
            ++((s.lineFlags[j] & kLineAxisRight) ? right : left);
    }
    s.lineFlags[i] = kLineShown;
    // The new axis goes to the right unless that side already has more: one left and none right
    // gives right, one left and two right gives left. With six axes visible the line is shown
    // without one.
    if (left + right < 6)
        s.lineFlags[i] |= kLineAxisVisible | (right <= left ? kLineAxisRight : 0);
    s.lineColor[i] = fresh.lineColor[i];
    s.lineWidth[i] = 1;
    s.valueType[i] = 8; // values as doubles, as the CSV importers store them
    s.lineDecimals[i] = static_cast<uint8_t>(spec.decimals);
    setFieldText(s.lineName[i], 32, spec.name.trimmed());
    setFieldText(s.lineUnit[i], 8, spec.unit);
    setLineLimits(s, i, LineLimits());
    // Raised last, as the loop over the axes must see only the lines that were there before.
    s.lineCount = i + 1;
    return i;
}

// Returns false and changes nothing for an index out of range or when only one line is left, so a
// project keeps at least one.
bool removeLine(ChartData &doc, int line)
{
    ChartSetup &s = doc.setup;
    const int count = qBound(0, s.lineCount, kLineCount);
    if (count <= 1 || line < 0 || line >= count)
        return false;

    // The limits go through their access functions, unlike the plain arrays, so all are read out
    // before anything moves and written back together.
    LineLimits limits[kLineCount];
    for (int j = 0; j < kLineCount; ++j)
        limits[j] = lineLimits(s, j);
    const int last = count - 1;
    for (int j = line; j < last; ++j) {
        s.lineColor[j] = s.lineColor[j + 1];
        s.lineFlags[j] = s.lineFlags[j + 1];
        s.lineWidth[j] = s.lineWidth[j + 1];
        s.valueType[j] = s.valueType[j + 1];
        s.lineDecimals[j] = s.lineDecimals[j + 1];
        s.axisMin[j] = s.axisMin[j + 1];
        s.axisMax[j] = s.axisMax[j + 1];
        std::memcpy(s.lineUnit[j], s.lineUnit[j + 1], sizeof s.lineUnit[j]);
        std::memcpy(s.lineName[j], s.lineName[j + 1], sizeof s.lineName[j]);
        limits[j] = limits[j + 1];
    }
    limits[last] = LineLimits();
    // Set from the last line down: clearing the others may drop the block first.
    for (int j = kLineCount - 1; j >= 0; --j)
        setLineLimits(s, j, limits[j]);

    // The buffers move with their lines; the removed one becomes the free slot.
    LineData *removed = doc.lineData[line];
    // Only pointers move, not the samples. The removed pointer has to go back in at the end, or
    // its buffer would be lost and another one would stand in two slots.
    std::memmove(
        &doc.lineData[line], &doc.lineData[line + 1], sizeof(LineData *) * static_cast<size_t>(last - line));
    doc.lineData[last] = removed;
    // The count is bounded before it sets the size of the two clears, which cover the counted rows
    // only.
    const int used = qBound(0, removed->count, kMaxSamples);
    std::memset(removed->time, 0, sizeof(int64_t) * static_cast<size_t>(used));
    std::memset(removed->value, 0, sizeof(double) * static_cast<size_t>(used));
    removed->count = 0;
    removed->reserved = 0;

    // The free slot gets default or zero settings, so nothing of the line that stood there last
    // remains.
    ChartSetup fresh;
    ChartData::initSetup(fresh);
    s.lineColor[last] = fresh.lineColor[last];
    s.lineFlags[last] = fresh.lineFlags[last];
    s.lineWidth[last] = fresh.lineWidth[last];
    s.valueType[last] = 0;
    s.lineDecimals[last] = 0;
    s.axisMin[last] = 0.0;
    s.axisMax[last] = 0.0;
    std::memset(s.lineUnit[last], 0, sizeof s.lineUnit[last]);
    std::memset(s.lineName[last], 0, sizeof s.lineName[last]);
    s.lineCount = last;

    // What the settings dialogs demand of a record: a line shown, with an axis.
    bool shown = false;
    bool axis = false;
    for (int j = 0; j < last; ++j) {
        if (s.lineFlags[j] & kLineShown) {
            shown = true;
            axis = axis || (s.lineFlags[j] & kLineAxisVisible);
        }
    }
    if (!shown)
        s.lineFlags[0] |= kLineShown;
    if (!axis) {
        for (int j = 0; j < last; ++j) {
            if (s.lineFlags[j] & kLineShown) {
                s.lineFlags[j] |= kLineAxisVisible;
                break;
            }
        }
    }
    s.rangeSamples = countRangeSamples(s, *doc.lineData[0]);
    return true;
}
