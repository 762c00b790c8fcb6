// The takings of a register session beside its drawer: the number of sales and their total,
// what each tender brought (cash kept, card, on account) and the returns.
import { useMemo } from 'react';
import { useSignedIn } from '../../app/appState';
import type { RegisterReport } from '../../bridge/operations.generated';
import { numberRuns } from '../../components/NumberRuns';
import { Table, type Column } from '../../components/Table';
import { countedWord } from '../../i18n/plural';

interface ReportRow {
  label: string;
  figure: string;
  testId: string;
}

export function RegisterReportTable({ report }: { report: RegisterReport }) {
  const { t, money, locale } = useSignedIn();
  const columns = useMemo<Column<ReportRow>[]>(
    () => [
      { key: 'label', header: t('reason'), rowHeader: true, cell: (row) => row.label },
      {
        key: 'figure',
        header: t('amount'),
        numeric: true,
        cell: (row) => (
          <bdi>
            <span data-testid={row.testId}>{numberRuns(row.figure)}</span>
          </bdi>
        ),
      },
    ],
    [t],
  );
  const sales = `${report.salesCount} ${countedWord(locale, 'sales', report.salesCount)}`;
  const returns = `${report.returnsCount} ${countedWord(locale, 'returns', report.returnsCount)}`;
  const rows: ReportRow[] = [
    {
      label: `${t('salesTotal')} · ${sales}`,
      figure: money(report.salesTotal),
      testId: 'report-sales',
    },
    { label: t('cash'), figure: money(report.cashTaken), testId: 'report-cash' },
    { label: t('card'), figure: money(report.cardTotal), testId: 'report-card' },
    { label: t('onCredit'), figure: money(report.creditTotal), testId: 'report-credit' },
    {
      label: `${t('refunds')} · ${returns}`,
      figure: report.returnsTotal > 0 ? `−${money(report.returnsTotal)}` : money(0),
      testId: 'report-returns',
    },
  ];
  return (
    <Table
      variant="summary"
      className="register-summary register-report"
      columns={columns}
      rows={rows}
      rowKey={(row) => row.testId}
      empty={null}
    />
  );
}
