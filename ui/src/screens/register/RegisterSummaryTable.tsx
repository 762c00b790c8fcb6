// The register summary: opening float, cash sales, cash in, cash out, refunds and the expected
// cash; after a closing also the counted cash and the difference.
import { useSignedIn } from '../../app/appState';
import type { RegisterSummary } from '../../bridge/operations.generated';

export interface ClosingFigures {
  counted: number;
  difference: number;
}

// "+" in front of a positive difference; the locale writes the minus of a negative one.
export function signedMoney(amount: number, money: (amount: number) => string): string {
  return amount > 0 ? `+${money(amount)}` : money(amount);
}

export function RegisterSummaryTable({
  summary,
  closing,
}: {
  summary: RegisterSummary;
  closing?: ClosingFigures;
}) {
  const { t, money } = useSignedIn();
  const rows: Array<[string, number]> = [
    [t('openingFloat'), summary.opening],
    [t('cashSales'), summary.cashSales],
    [t('cashIn'), summary.cashIn],
    [`− ${t('cashOut')}`, summary.cashOut],
    [`− ${t('refunds')}`, summary.refunds],
  ];
  return (
    <table className="register-summary">
      <tbody>
        {rows.map(([label, amount]) => (
          <tr key={label}>
            <th scope="row">{label}</th>
            <td>{money(amount)}</td>
          </tr>
        ))}
        <tr className="register-summary__expected">
          <th scope="row">{t('expectedCash')}</th>
          <td>{money(summary.expected)}</td>
        </tr>
        {closing && (
          <>
            <tr>
              <th scope="row">{t('countedCash')}</th>
              <td>{money(closing.counted)}</td>
            </tr>
            <tr
              className={
                closing.difference === 0
                  ? 'register-summary__difference register-summary__difference--ok'
                  : 'register-summary__difference register-summary__difference--off'
              }
            >
              <th scope="row">{t('difference')}</th>
              <td data-testid="closing-difference">{signedMoney(closing.difference, money)}</td>
            </tr>
          </>
        )}
      </tbody>
    </table>
  );
}
