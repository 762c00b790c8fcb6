// A customer's loyalty points, shown only while the programme is enabled, and for a user who
// manages customers the manual adjustment (points added or taken, with the reason).
import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Input } from '../../components/Input';
import { refuse, useAction } from '../../kit/useAction';

export function LoyaltyLine({ customerId }: { customerId: string }) {
  const { t, can } = useSignedIn();
  const [enabled, setEnabled] = useState(false);
  const [points, setPoints] = useState<number | null>(null);
  const [adjusting, setAdjusting] = useState(false);
  const [delta, setDelta] = useState('');
  const [reason, setReason] = useState('');

  const load = useCallback(() => {
    void call('loyalty/balance', { customerId }).then((b) => setPoints(b.points));
  }, [customerId]);
  useEffect(() => {
    void call('loyalty/getSettings', {}).then((settings) => {
      setEnabled(settings.enabled);
      if (settings.enabled) load();
    });
  }, [load]);

  const adjust = useAction(async () => {
    if (!/^-?\d+$/.test(delta)) refuse('notAnAmount');
    await call('loyalty/adjust', { customerId, points: Number(delta), reason: reason.trim() });
    setAdjusting(false);
    setDelta('');
    setReason('');
    load();
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void adjust.run();
  };

  if (!enabled || points === null) return null;
  return (
    <div className="customer-account__loyalty" data-testid="loyalty-line">
      <span>
        ★ <bdi>{points}</bdi> {t('points')}
      </span>
      {can('customer.manage') && !adjusting && (
        <Button size="sm" onClick={() => setAdjusting(true)}>
          {t('loyaltyAdjust')}
        </Button>
      )}
      {adjusting && (
        <form className="customer-account__loyalty" onSubmit={submit}>
          <Input
            autoFocus
            inputMode="numeric"
            aria-label={t('points')}
            placeholder="+50 / -20"
            value={delta}
            onChange={(e) => setDelta(e.target.value.replace(/[^\d-]/g, ''))}
          />
          <Input
            aria-label={t('loyaltyReason')}
            placeholder={t('loyaltyReason')}
            value={reason}
            onChange={(e) => setReason(e.target.value)}
          />
          <Button type="button" size="sm" onClick={() => setAdjusting(false)}>
            {t('cancel')}
          </Button>
          <Button type="submit" size="sm" variant="primary" disabled={adjust.busy}>
            {t('save')}
          </Button>
          {adjust.failure && <Alert>{adjust.failure}</Alert>}
        </form>
      )}
    </div>
  );
}
