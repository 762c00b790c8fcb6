// After checkout: the receipt number, the change to give back, the points earned, and the
// receipt print (its failure shown with what to do, and a retry).
import { useSignedIn } from '../../app/appState';
import type { CheckoutResult, PrintOutcome } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { Modal } from '../../components/Modal';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';

export interface CompletedSale {
  result: CheckoutResult;
  // null before any print of this sale.
  print: PrintOutcome | null;
  printing: boolean;
}

export function SaleCompletedDialog({
  sale,
  onPrint,
  onNewSale,
}: {
  sale: CompletedSale;
  onPrint(): void;
  onNewSale(): void;
}) {
  const { t } = useSignedIn();
  const { result, print, printing } = sale;
  const failed = print !== null && !print.ok;
  return (
    <Modal
      title={t('saleCompleted')}
      size="sm"
      onClose={onNewSale}
      footer={
        <>
          {failed && <Button onClick={onNewSale}>{t('printLater')}</Button>}
          {(print === null || failed) && (
            <Button onClick={onPrint} disabled={printing}>
              {failed ? t('retryPrint') : t('printReceipt')}
            </Button>
          )}
          <Button variant="primary" onClick={onNewSale} data-autofocus>
            {t('newSale')}
          </Button>
        </>
      }
    >
      <div className="pos-done">
        <p className="pos-done__receipt">
          {t('receiptNumber')} <bdi data-testid="receipt-number">{result.receiptNumber}</bdi>
        </p>
        {result.change > 0 && (
          <p className="pos-done__change">
            <span>{t('change')}</span>
            <Amount value={result.change} className="pos-done__figure" />
          </p>
        )}
        {result.loyalty && result.loyalty.earned > 0 && (
          <p className="pos-done__points">
            ★ {t('pointsEarnedSale')} : +<bdi>{result.loyalty.earned}</bdi> · {t('balance')}{' '}
            <bdi>{result.loyalty.balance}</bdi> {t('points')}
          </p>
        )}
        {failed && (
          <Alert tone="warn">
            <strong>{t('printFailed')}</strong> {t('printFailedHint')}{' '}
            {print.code ? t(PRINT_ERROR_KEY[print.code]) : print.error}
          </Alert>
        )}
      </div>
    </Modal>
  );
}
