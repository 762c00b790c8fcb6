// The catalogue text of a payment method code (a tender, a refund, a supplier or customer
// payment); a code outside the table is shown as it is.
import { useApp } from '../app/appState';
import type { MessageKey } from '../i18n/messages';

const METHOD_KEY: Readonly<Record<string, MessageKey>> = {
  CASH: 'cash',
  CARD: 'card',
  CREDIT: 'onCredit',
  TRANSFER: 'bankTransfer',
  CHEQUE: 'cheque',
};

export function usePaymentMethodLabel(): (method: string) => string {
  const { t } = useApp();
  return (method) => {
    const key = METHOD_KEY[method];
    return key ? t(key) : method;
  };
}
