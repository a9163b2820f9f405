#pragma once

#include "analysis/core/calcline.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Add Calculated Line": a calculation chosen from a list (or any formula) over
// the document's lines, the new line's name, unit and decimals, and a preview
// of the first values. OK checks everything the document will check; the
// document adds the line from spec().
class CalcLineDialogClass : public QDialog
{
    Q_OBJECT

public:
    enum Kind { DewPoint, AbsHumidity, MixingRatio, Enthalpy, Difference, Scaled, Formula };

    // remembered: lines calculated before (newest first), offered by name.
    CalcLineDialogClass(
        QWidget *parent, const ChartData *doc, NumberStyle style, const QList<CalcLineSpec> &remembered = {});

    // The line to add, its formula in the C form.
    CalcLineSpec spec() const;

    // For tests: the widgets.
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *lineBoxA() const { return m_lineA; }
    QComboBox *lineBoxB() const { return m_lineB; }
    QLineEdit *formulaEdit() const { return m_formula; }
    QComboBox *nameBox() const { return m_name; }
    QLineEdit *unitEdit() const { return m_unit; }
    QSpinBox *decimalsBox() const { return m_decimals; }
    QLabel *previewLabel() const { return m_preview; }

signals:
    void m_showHelp(QWidget *parent, QString *hName);

public slots:
    void s_kindChanged();
    void s_inputsChanged();
    void s_formulaChanged();
    void s_rememberedChosen(int index);
    void s_okPressed();
    void s_helpPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateInputLabels();
    void fillKinds();
    QString lineRef(const QComboBox *box) const;
    QString numberText(double v, int decimals) const;
    // A name for kind that no line has yet.
    QString freeName(const QString &base) const;

    const ChartData *m_doc;
    NumberStyle m_style;
    QList<CalcLineSpec> m_remembered;
    bool m_nameTyped = false;
    bool m_filling = false;
    QString m_helpPage = QStringLiteral("calc.html");

    QLabel *m_kindLabel, *m_labelA, *m_labelB, *m_labelFactor, *m_labelOffset, *m_formulaLabel, *m_hint;
    QLabel *m_nameLabel, *m_unitLabel, *m_decimalsLabel, *m_previewTitle, *m_preview;
    QComboBox *m_kind, *m_lineA, *m_lineB, *m_name;
    QDoubleSpinBox *m_factor, *m_offset;
    QLineEdit *m_formula, *m_unit;
    QSpinBox *m_decimals;
    QDialogButtonBox *m_buttons;
};
