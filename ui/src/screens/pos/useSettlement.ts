// How checkout would settle the tenders a payment dialog is about to hand it: the host's quote of
// the cart with those tenders (the change, what is missing, the part on account, the refusal of
// its payment checks, the customer's credit). The figures of the last answer stay on screen
// while a newer one is asked.
import { call } from '../../bridge/client';
import type {
  CheckoutRequest,
  CustomerCredit,
  TenderRequest,
  TenderSettlement,
} from '../../bridge/operations.generated';
import { useHostAnswer } from '../../kit/useHostAnswer';

export interface Settlement {
  figures: TenderSettlement | undefined;
  credit: CustomerCredit | null | undefined;
  // Checkout takes these very tenders (the answer is for them and refuses nothing).
  accepted: boolean;
}

export function useSettlement(request: CheckoutRequest, tenders: TenderRequest[]): Settlement {
  const answer = useHostAnswer('checkout/quote', { ...request, tenders });
  const quote = answer.value;
  return {
    figures: quote?.payment,
    credit: quote?.credit,
    accepted: answer.current && quote !== undefined && quote.payment.refusal === null,
  };
}

// For tenders read just now (Enter right after typing): whether checkout takes them.
export async function settledNow(
  request: CheckoutRequest,
  tenders: TenderRequest[],
): Promise<boolean> {
  try {
    const quote = await call('checkout/quote', { ...request, tenders });
    return quote.payment.refusal === null;
  } catch {
    // A cart that no longer prices cannot be paid; the till already shows why.
    return false;
  }
}
