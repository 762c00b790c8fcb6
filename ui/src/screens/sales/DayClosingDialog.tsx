// The daily closing report of the chosen day, for the owner at a glance: takings, returns and
// net, tenders and refunds, VAT by rate, each drawer's expected and counted cash, and each
// cashier; printed on the receipt printer in the interface language.
import { useState } from 'react';
import { useApp } from '../../app/appState';
import type { DayClosing } from '../../bridge/operations.generated';
import { call } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DateText } from '../../components/DateText';
import { Modal } from '../../components/Modal';
import { usePaymentMethodLabel } from '../../components/paymentMethod';
import { formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';
import { useHostAnswer } from '../../kit/useHostAnswer';
import type { ScreenAlert } from './SaleDetailDialog';

function Figure({
  label,
  value,
  negative = false,
  strong = false,
}: {
  label: string;
  value: number;
  negative?: boolean;
  strong?: boolean;
}) {
  return (
    <div className={strong ? 'closing__figure closing__figure--strong' : 'closing__figure'}>
      <dt>{label}</dt>
      <dd>
        <Amount value={value} negative={negative && value > 0} />
      </dd>
    </div>
  );
}

export function DayClosingDialog({ day, onClose }: { day: string; onClose(): void }) {
  const { t, errorText, locale } = useApp();
  const methodLabel = usePaymentMethodLabel();
  const answer = useHostAnswer('closing/report', { day });
  const [printing, setPrinting] = useState(false);
  const [alert, setAlert] = useState<ScreenAlert | null>(null);
  const report: DayClosing | undefined = answer.current ? answer.value : undefined;
  const rate = (bp: number) => `${formatQty(bp * 10, INTL_LOCALE[locale])} %`;

  const print = async () => {
    setPrinting(true);
    setAlert(null);
    const outcome = await call('closing/print', { day, language: locale }).catch(
      (failure: unknown) => ({ ok: false, error: errorText(failure), code: null }),
    );
    setPrinting(false);
    if (outcome.ok) setAlert({ tone: 'ok', text: '✓' });
    else {
      const why = outcome.code ? t(PRINT_ERROR_KEY[outcome.code]) : (outcome.error ?? '');
      setAlert({ tone: 'warn', text: `${t('printFailed')} ${why}` });
    }
  };

  return (
    <Modal
      title={
        <>
          {t('dayClosing')} · <bdi dir="ltr">{day}</bdi>
        </>
      }
      onClose={onClose}
      footer={
        <>
          <Button variant="primary" disabled={!report || printing} onClick={() => void print()}>
            {t('closingPrint')}
          </Button>
        </>
      }
    >
      {answer.error !== null && <Alert>{errorText(answer.error)}</Alert>}
      {!report && answer.error === null && <p className="closing__muted">{t('loading')}</p>}
      {report && (
        <div className="closing" data-testid="day-closing">
          <dl className="closing__headline">
            <Figure label={t('closingTakings')} value={report.takings} />
            <Figure label={t('refunds')} value={report.refunds} negative />
            <Figure label={t('closingNet')} value={report.net} strong />
          </dl>
          <p className="closing__muted">
            <bdi>{report.sales}</bdi> {t('closingSalesCount')} · <bdi>{report.returns}</bdi>{' '}
            {t('closingReturnsCount')}
            {report.discounts > 0 && (
              <>
                {' · '}
                {t('closingDiscounts')} <Amount value={report.discounts} />
              </>
            )}
          </p>
          {report.sales === 0 && report.returns === 0 && (
            <p className="closing__muted">{t('closingNothing')}</p>
          )}

          {report.tenders.length + report.refundMethods.length > 0 && (
            <section className="closing__section">
              <h3>{t('closingByTender')}</h3>
              <dl>
                {report.tenders.map((x) => (
                  <Figure key={`in-${x.method}`} label={methodLabel(x.method)} value={x.amount} />
                ))}
                {report.refundMethods.map((x) => (
                  <Figure
                    key={`out-${x.method}`}
                    label={`${t('refunded')} · ${methodLabel(x.method)}`}
                    value={x.amount}
                    negative
                  />
                ))}
              </dl>
            </section>
          )}

          {report.vatRates.length > 0 && (
            <section className="closing__section">
              <h3>{t('closingVatByRate')}</h3>
              <table className="closing__table">
                <thead>
                  <tr>
                    <th scope="col">{t('vatRate')}</th>
                    <th scope="col" className="table__num">
                      {t('closingVatBase')}
                    </th>
                    <th scope="col" className="table__num">
                      {t('tax')}
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {report.vatRates.map((v) => (
                    <tr key={v.vatRateBp}>
                      <th scope="row">
                        <bdi dir="ltr">{rate(v.vatRateBp)}</bdi>
                      </th>
                      <td className="table__num">
                        <Amount value={v.base} />
                      </td>
                      <td className="table__num">
                        <Amount value={v.tax} />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </section>
          )}

          {report.drawers.length > 0 && (
            <section className="closing__section">
              <h3>{t('closingDrawers')}</h3>
              <table className="closing__table">
                <thead>
                  <tr>
                    <th scope="col">{t('navRegister')}</th>
                    <th scope="col" className="table__num">
                      {t('expectedCash')}
                    </th>
                    <th scope="col" className="table__num">
                      {t('countedCash')}
                    </th>
                    <th scope="col" className="table__num">
                      {t('difference')}
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {report.drawers.map((d) => (
                    <tr key={d.registerSessionId}>
                      <th scope="row">
                        <bdi dir="ltr">{d.deviceCode}</bdi>{' '}
                        {d.closedAt !== null ? (
                          <DateText value={d.closedAt} parts="time" />
                        ) : (
                          <span className="closing__muted">{t('closingStillOpen')}</span>
                        )}
                      </th>
                      <td className="table__num">
                        <Amount value={d.expected} />
                      </td>
                      <td className="table__num">
                        {d.counted !== null ? <Amount value={d.counted} /> : '—'}
                      </td>
                      <td
                        className={
                          (d.difference ?? 0) < 0 ? 'table__num closing__short' : 'table__num'
                        }
                      >
                        {d.difference !== null ? <Amount value={d.difference} /> : '—'}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </section>
          )}

          {report.cashiers.length > 0 && (
            <section className="closing__section">
              <h3>{t('closingByCashier')}</h3>
              <table className="closing__table">
                <thead>
                  <tr>
                    <th scope="col">{t('cashier')}</th>
                    <th scope="col" className="table__num">
                      {t('closingTakings')}
                    </th>
                    <th scope="col" className="table__num">
                      {t('refunds')}
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {report.cashiers.map((c) => (
                    <tr key={c.userId}>
                      <th scope="row">
                        <bdi>{c.name}</bdi>{' '}
                        <span className="closing__muted">
                          (<bdi>{c.sales}</bdi> · <bdi>{c.returns}</bdi>)
                        </span>
                      </th>
                      <td className="table__num">
                        <Amount value={c.takings} />
                      </td>
                      <td className="table__num">
                        <Amount value={c.refunds} negative={c.refunds > 0} />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </section>
          )}
          {alert && <Alert tone={alert.tone}>{alert.text}</Alert>}
        </div>
      )}
    </Modal>
  );
}
