// Calculated lines: a formula over the document's lines, evaluated sample by
// sample into a new line, and the removal of a line with everything it owns.
// Widget-free; the dialog, the document and the converter share it.
//
// Formulas refer to lines by name in square brackets, "[Temp Innen]". They are
// kept in the C form (decimal point, "," between arguments); the German
// interface shows and takes them with a decimal comma and ";" between arguments
// (calcFormulaToC / calcFormulaFromC). Evaluation is muParser's bulk mode, the
// variables pointing straight into the sample buffers.
#pragma once

#include "model/chartdata.h"

#include <QString>
#include <QVector>
#include <memory>

namespace mu
{
class Parser;
}

// A refusal: the text for the user and, for a formula, the 0-based character
// where it lies (-1 when it concerns the whole).
struct CalcError {
    QString message;
    int position = -1;
};

// How numbers are written in the formula field: Point is "1.5" and "f(a, b)";
// Comma (German) is "1,5" and "f(a; b)", and "1.5" is taken as well.
enum class NumberStyle { Point, Comma };

// The formula as typed in style, in the C form, character for character at the
// same positions. False (error set) for a "," that is no decimal comma in Comma style.
bool calcFormulaToC(const QString &typed, NumberStyle style, QString *cForm, CalcError *error);
// A formula in the C form as the given style writes it.
QString calcFormulaFromC(const QString &cForm, NumberStyle style);
// "[name]" for a line name, as formulas refer to it.
QString calcLineReference(const QString &name);

// One formula compiled against the line names of a record.
class CalcFormula
{
public:
    CalcFormula();
    ~CalcFormula();
    CalcFormula(const CalcFormula &) = delete;
    CalcFormula &operator=(const CalcFormula &) = delete;

    // Compiles formula (C form) for the lines 0 .. lineCount-1 of setup. On a
    // refusal returns false with the message and the position.
    bool compile(const QString &formula, const ChartSetup &setup, CalcError *error);
    bool isValid() const { return m_valid; }
    // The lines the formula reads, each once, in the order of their first use.
    const QVector<int> &inputs() const { return m_inputs; }
    // The rows it yields: the fewest samples of its inputs (line 0's without inputs).
    int rows(const ChartData &doc) const;
    // Evaluates the first min(rows, limit) samples into out and returns how many:
    // a missing input value, or a result that is not finite, gives the missing marker.
    int evaluate(const ChartData &doc, double *out, int limit = kMaxSamples);
    // The times of those samples: the first input's (line 0's without inputs).
    const int64_t *times(const ChartData &doc) const;

private:
    struct Ref {
        std::string variable;
        int line;
    };
    // The calculations the dialog offers run as plain loops over the buffers,
    // with the same operations in the same order as the parser would do them:
    // its bulk mode spends some 70 ns a sample interpreting, these 5.
    enum class Shape { General, Function, Sum, Difference, Linear };
    struct Fast {
        Shape shape = Shape::General;
        double (*function)(double, double, double) = nullptr;
        int a = -1; // lines
        int b = -1;
        double factor = 1.0;
        double offset = 0.0;
        double pressure = 0.0;
    };
    void recogniseShape(const std::string &translated);
    int evaluateFast(const ChartData &doc, double *out, int n) const;
    Fast m_fast;
    std::unique_ptr<mu::Parser> m_parser;
    QVector<Ref> m_refs;
    QVector<int> m_inputs;
    bool m_valid = false;
};

// What a new calculated line is to be.
struct CalcLineSpec {
    QString name;
    QString formula; // C form
    QString unit;
    int decimals = 1;
};

constexpr int kCalcNameLength = 31; // the record's name field without its terminator
constexpr int kCalcUnitLength = 7;

// A name for a new line: refused when empty, longer than the record holds, not
// Latin-1, or used by a line of the project already.
bool checkCalcName(const ChartSetup &setup, const QString &name, CalcError *error);

// Unit and decimals that suit formula: those of its outermost humidity function,
// else those of the first line it reads (empty, 1 without).
void suggestCalcUnit(const QString &formula, const ChartSetup &setup, QString *unit, int *decimals);

// Checks spec against the document as addCalculatedLine would, changing nothing.
bool checkCalcLine(const ChartData &doc, const CalcLineSpec &spec, CalcError *error);

// Computes spec into the next free line: its values and times, name, unit and
// decimals, the default colour of its slot, width 1, shown with its own axis
// (when fewer than six axes are visible) on the side that has fewer, over the
// values' range with round ends, no limits. Returns the line's index, or -1 with
// error set and nothing changed (a 17th line, a bad name or formula).
int addCalculatedLine(ChartData &doc, const CalcLineSpec &spec, CalcError *error);

// Axis ends around minimum .. maximum for the chart's 21 ticks: twenty round
// steps (1, 2, 2.5 or 5 times a power of ten) from a multiple of the step.
void roundAxisRange(double minimum, double maximum, double *lower, double *upper);

// Removes line `line` of the lines in use: the lines after it move up with all
// their settings and limits, their buffers with them; the freed last slot gets
// the settings of a fresh document and an empty buffer. At least one line stays
// shown with a visible axis. False (nothing changed) for the only line or an
// index outside the lines in use.
bool removeLine(ChartData &doc, int line);
