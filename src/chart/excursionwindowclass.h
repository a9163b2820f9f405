#pragma once

#include "core/excursionreport.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableView;
class QTimer;
class TXChartClass;
class ExcursionTableModel;

// "Excursions…": a window that stays open beside the chart and shows the
// excursions of the visible window, following every pan and zoom as the
// legend does. A double click on an excursion shows it in the chart.
class ExcursionWindowClass : public QWidget
{
    Q_OBJECT

public:
    explicit ExcursionWindowClass(QWidget *parent = nullptr);

    // The document whose window is shown; null: none open.
    void setDocument(TXChartClass *doc);
    TXChartClass *document() const { return m_doc; }

    // The tables as rows (head row first) in the order shown.
    QVector<QStringList> summaryTable() const;
    QVector<QStringList> excursionTable() const;
    // Both tables as tab-separated text, the summary first.
    QString tableText() const;
    // Writes both tables as CSV (semicolons, the interface language's numbers);
    // false when the file could not be written.
    bool saveCsv(const QString &path) const;

public slots:
    void s_refresh();
    void s_copy();
    void s_exportCsv();

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRefresh();
    void retranslate();
    QLocale locale() const;

    QPointer<TXChartClass> m_doc;
    ExcursionReport m_report;
    QLabel *m_period;
    QTableView *m_summary;
    QTableView *m_excursions;
    ExcursionTableModel *m_summaryModel;
    ExcursionTableModel *m_excursionModel;
    QTimer *m_refresh;
    class QPushButton *m_copyButton;
    class QPushButton *m_csvButton;
    class QPushButton *m_closeButton;
};
