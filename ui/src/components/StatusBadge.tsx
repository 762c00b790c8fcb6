// A document's status (purchase, transfer, payment state) as a badge: the catalogue text of the
// status, or the code itself when the catalogue has none, in the tone of the status.
import { useApp } from '../app/appState';
import { isMessageKey, type MessageKey } from '../i18n/messages';
import { Badge, type BadgeTone } from './Badge';

const TONE: Readonly<Record<string, BadgeTone>> = {
  DRAFT: 'neutral',
  ORDERED: 'accent',
  PARTIAL: 'warn',
  RECEIVED: 'ok',
  CANCELLED: 'danger',
  IN_TRANSIT: 'accent',
  PAID: 'ok',
  UNPAID: 'danger',
};

// Payment states have texts of their own; every other status is a "status" + code key.
const PAYMENT_KEY: Readonly<Record<string, MessageKey>> = {
  PAID: 'paid',
  UNPAID: 'unpaid',
  PARTIAL_PAY: 'partial',
};

export function StatusBadge({ status }: { status: string }) {
  const { t } = useApp();
  const key = PAYMENT_KEY[status] ?? `status${status}`;
  return <Badge tone={TONE[status] ?? 'neutral'}>{isMessageKey(key) ? t(key) : status}</Badge>;
}
