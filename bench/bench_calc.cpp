// Calculated lines: the dew point of a full sampling (262144 samples of a
// temperature and a relative humidity), from the compiled formula to the
// finished line, as "Add Calculated Line" computes it; and the dialog's preview.
//
//   bench_calc [runs]
#include "analysis/core/calcline.h"
#include "analysis/core/psychro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

// Processor time of this thread in ms: what the work costs, whatever else runs.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Temperature and relative humidity with daily cycles and sensor noise, one a
// minute, and a gap now and then.
void fillClimate(ChartData &d)
{
    QRandomGenerator rng(7);
    d.setup.lineCount = 2;
    setFieldText(d.setup.lineName[0], 32, QStringLiteral("Temp Innen"));
    setFieldText(d.setup.lineName[1], 32, QStringLiteral("Feuchte Innen"));
    for (int i = 0; i < 2; ++i) {
        LineData &l = *d.lineData[i];
        l.count = kMaxSamples;
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = 1672531200000 + qint64(k) * 60000;
            const double day = std::sin(k * 2 * M_PI / 1440);
            l.value[k] = i == 0 ? 18.0 + 4.0 * day + 0.2 * rng.generateDouble()
                                : 60.0 - 15.0 * day + 0.5 * rng.generateDouble();
            if (k % 5000 == 4999)
                l.value[k] = kMissingValue;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    auto doc = std::make_unique<ChartData>();
    fillClimate(*doc);
    const QString formula = QStringLiteral("dewpoint([Temp Innen], [Feuchte Innen])");

    std::vector<double> add, addCpu, eval, preview, general;
    for (int r = 0; r < runs; ++r) {
        // The whole addition: compile, evaluate, gaps, axis range, record.
        doc->setup.lineCount = 2;
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        CalcError error;
        if (addCalculatedLine(*doc, { QStringLiteral("Taupunkt"), formula, QStringLiteral("C"), 1 }, &error)
            != 2) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(error.message));
            return 1;
        }
        add.push_back(t.nsecsElapsed() / 1e6);
        addCpu.push_back(cpuMs() - cpu0);

        CalcFormula f;
        f.compile(formula, doc->setup, &error);
        t.restart();
        f.evaluate(*doc, doc->lineData[3]->value);
        eval.push_back(t.nsecsElapsed() / 1e6);

        // A formula of no shape the loops know: muParser's bulk mode.
        CalcFormula g;
        g.compile(QStringLiteral("dewpoint([Temp Innen], [Feuchte Innen]) - 0.5 * [Temp Innen]"), doc->setup,
            &error);
        const double cpu1 = cpuMs();
        g.evaluate(*doc, doc->lineData[3]->value);
        general.push_back(cpuMs() - cpu1);

        t.restart();
        CalcFormula p;
        p.compile(formula, doc->setup, &error);
        double values[5];
        p.evaluate(*doc, values, 5);
        preview.push_back(t.nsecsElapsed() / 1e6);
    }
    // The evaluation gives what the function gives.
    for (int k = 0; k < kMaxSamples; k += 997) {
        const double expected = Psychro::dewPoint(doc->lineData[0]->value[k], doc->lineData[1]->value[k]);
        const double got = doc->lineData[2]->value[k];
        if (isMissingValue(doc->lineData[0]->value[k]) ? !isMissingValue(got)
                                                       : std::fabs(got - expected) > 1e-12) {
            std::fprintf(stderr, "wrong value at %d\n", k);
            return 1;
        }
    }
    std::printf("figure calc_dewpoint_262144_ms %.2f ms\n", median(add));
    std::printf("figure calc_dewpoint_262144_cpu_ms %.2f ms\n", median(addCpu));
    std::printf("figure calc_dewpoint_eval_262144_ms %.2f ms\n", median(eval));
    std::printf("figure calc_formula_262144_cpu_ms %.2f ms\n", median(general));
    std::printf("figure calc_preview_ms %.3f ms\n", median(preview));
    return 0;
}
