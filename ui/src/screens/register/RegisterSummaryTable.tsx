// The register summary: opening float, cash sales, cash in, cash out, refunds and the expected
// cash; after a closing also the counted cash and the difference.
import { useMemo } from 'react';
import { useSignedIn } from '../../app/appState';
import type { RegisterSummary } from '../../bridge/operations.generated';
import { numberRuns } from '../../components/NumberRuns';
import { Table, type Column, type RowAttributes } from '../../components/Table';

export interface ClosingFigures {
  counted: number;
  difference: number;
}

// "+" in front of a positive difference; the locale writes the minus of a negative one.
export function signedMoney(amount: number, money: (amount: number) => string): string {
  return amount > 0 ? `+${money(amount)}` : money(amount);
}

interface SummaryRow {
  label: string;
  figure: string;
  className?: string;
  testId?: string;
}

const attributesOf = (row: SummaryRow): RowAttributes => ({ className: row.className });

export function RegisterSummaryTable({
  summary,
  closing,
}: {
  summary: RegisterSummary;
  closing?: ClosingFigures;
}) {
  const { t, money } = useSignedIn();
  const columns = useMemo<Column<SummaryRow>[]>(
    () => [
      { key: 'label', header: t('reason'), rowHeader: true, cell: (row) => row.label },
      {
        key: 'figure',
        header: t('amount'),
        numeric: true,
        // Left to right, so the sign of a difference stays before its digits in Arabic.
        cell: (row) => (
          <bdi>
            {row.testId ? (
              <span data-testid={row.testId}>{numberRuns(row.figure)}</span>
            ) : (
              numberRuns(row.figure)
            )}
          </bdi>
        ),
      },
    ],
    [t],
  );
  const rows: SummaryRow[] = [
    { label: t('openingFloat'), figure: money(summary.opening) },
    { label: t('cashSales'), figure: money(summary.cashSales) },
    { label: t('cashIn'), figure: money(summary.cashIn) },
    { label: `− ${t('cashOut')}`, figure: money(summary.cashOut) },
    { label: `− ${t('refunds')}`, figure: money(summary.refunds) },
    {
      label: t('expectedCash'),
      figure: money(summary.expected),
      className: 'register-summary__expected',
    },
  ];
  if (closing) {
    rows.push(
      { label: t('countedCash'), figure: money(closing.counted) },
      {
        label: t('difference'),
        figure: signedMoney(closing.difference, money),
        className:
          closing.difference === 0
            ? 'register-summary__difference register-summary__difference--ok'
            : 'register-summary__difference register-summary__difference--off',
        testId: 'closing-difference',
      },
    );
  }
  return (
    <Table
      variant="summary"
      className="register-summary"
      columns={columns}
      rows={rows}
      rowKey={(row) => row.label}
      rowAttributes={attributesOf}
      empty={null}
    />
  );
}
