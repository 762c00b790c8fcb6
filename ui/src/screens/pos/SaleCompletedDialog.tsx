// After checkout: the receipt number, the change to give back, the points earned, and the
// receipt print (its failure shown with what to do, and a retry).
import { Figure } from '../../components/Figure';
import { useSignedIn } from '../../app/appState';
import type { CheckoutResult, PrintOutcome } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { Modal } from '../../components/Modal';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';
import { pageFor } from '../../app/navigation';
import { navigate } from '../../app/router';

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
  const { t, session } = useSignedIn();
  const { result, print, printing } = sale;
  // The hardware page is offered only to those who have it; nobody is sent to a page that is
  // not there for them.
  const hardwarePage = pageFor('/hardware/', session.permissions);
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
            // Not disabled while printing: a disabled button drops the focus out of the dialog.
            <Button onClick={() => !printing && onPrint()} aria-disabled={printing || undefined}>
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
            ★ {t('pointsEarnedSale')} : <Figure>+{result.loyalty.earned}</Figure> · {t('balance')}{' '}
            <Figure>{result.loyalty.balance}</Figure> {t('points')}
          </p>
        )}
        {failed && (
          <Alert tone="warn">
            <strong>{t('printFailed')}</strong>{' '}
            {print.code === 'NOT_CONFIGURED' ? (
              <>
                {t('printNoPrinter')}{' '}
                {hardwarePage && (
                  <Button size="sm" variant="ghost" onClick={() => navigate(hardwarePage.route)}>
                    {t('setUpPrinter')}
                  </Button>
                )}
              </>
            ) : (
              <>
                {t('printFailedHint')} {print.code ? t(PRINT_ERROR_KEY[print.code]) : print.error}
              </>
            )}
          </Alert>
        )}
      </div>
    </Modal>
  );
}
