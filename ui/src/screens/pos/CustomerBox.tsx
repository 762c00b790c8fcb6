// The customer attached to the sale, with the account balance and, when the loyalty
// programme runs, the point balance and the all-or-nothing redemption of points.
import { Figure } from '../../components/Figure';
import { useSignedIn } from '../../app/appState';
import type { CustomerWithBalance } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { Button, type ButtonProps } from '../../components/Button';

export interface Redemption {
  // Points chosen for this sale (0: none).
  chosen: number;
  // Their value as the host priced it.
  chosenValue: number;
  // The most that may be spent on this total (0: the button is not offered).
  available: number;
  availableValue: number;
}

export function CustomerBox({
  customer,
  loyaltyEnabled,
  pointsBalance,
  redemption,
  choose,
  onRemove,
  onRedeem,
}: {
  customer: CustomerWithBalance | null;
  loyaltyEnabled: boolean;
  pointsBalance: number;
  redemption: Redemption;
  // The till's action of choosing a customer (its label, key hint and state).
  choose: ButtonProps;
  onRemove(): void;
  onRedeem(points: number): void;
}) {
  const { t } = useSignedIn();
  if (!customer) {
    return (
      <div className="pos-customer">
        <Button block {...choose} />
      </div>
    );
  }
  return (
    <div className="pos-customer pos-customer--chosen" data-testid="pos-customer">
      <div className="pos-customer__head">
        <strong className="pos-customer__name" dir="auto">
          {customer.name}
        </strong>
        <button
          type="button"
          className="pos-customer__remove"
          aria-label={t('remove')}
          title={t('remove')}
          onClick={onRemove}
        >
          ×
        </button>
      </div>
      <div className="pos-customer__facts">
        <span>
          {t('balance')} <Amount value={customer.balance} />
        </span>
        {loyaltyEnabled && (
          <span>
            <Figure>{pointsBalance}</Figure> {t('points')}
          </span>
        )}
      </div>
      {loyaltyEnabled && redemption.chosen > 0 && (
        <Button variant="primary" block onClick={() => onRedeem(0)}>
          ✓ <Figure>{redemption.chosen}</Figure> {t('points')} ·{' '}
          <Amount value={redemption.chosenValue} negative /> ✕
        </Button>
      )}
      {loyaltyEnabled && redemption.chosen === 0 && redemption.available > 0 && (
        <Button block onClick={() => onRedeem(redemption.available)}>
          ★ {t('usePoints')} <Figure>{redemption.available}</Figure> {t('points')} (
          <Amount value={redemption.availableValue} negative />)
        </Button>
      )}
    </div>
  );
}
