// The loyalty rules of the business: on or off, the amount spent for one point, the value of
// a point spent and the fewest points a customer may use, with a worked example.
import { useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { currencyDecimals } from '../../i18n/format';
import { DecimalField } from '../../kit/DecimalField';
import { refuse, useAction } from '../../kit/useAction';
import { amountText, loyaltyExample } from './settingsTabs';

// The purchase of the example line, in minor units.
const EXAMPLE_PURCHASE = 500000;

export function LoyaltySection() {
  const { t, money, store, errorText } = useSignedIn();
  const currency = store.organization.currency;
  const [loaded, setLoaded] = useState(false);
  const [loadFailure, setLoadFailure] = useState<unknown>(null);
  const [enabled, setEnabled] = useState(false);
  const [earnText, setEarnText] = useState('');
  const [valueText, setValueText] = useState('');
  const [minText, setMinText] = useState('0');
  const [saved, setSaved] = useState(false);
  const earn = useParsedMoney(earnText);
  const value = useParsedMoney(valueText);

  useEffect(() => {
    let live = true;
    call('loyalty/getSettings', {}).then(
      (settings) => {
        if (!live) return;
        const decimals = currencyDecimals(currency);
        setEnabled(settings.enabled);
        setEarnText(amountText(settings.amountPerPoint, decimals));
        setValueText(amountText(settings.pointValue, decimals));
        setMinText(String(settings.minRedeem));
        setLoaded(true);
      },
      (error: unknown) => live && setLoadFailure(error),
    );
    return () => {
      live = false;
    };
  }, [currency]);

  const save = useAction(async () => {
    setSaved(false);
    const amountPerPoint = await parseMoneyText(earnText, currency);
    const pointValue = await parseMoneyText(valueText, currency);
    if (amountPerPoint === null || pointValue === null) refuse('notAnAmount');
    await call('loyalty/saveSettings', {
      enabled,
      amountPerPoint,
      pointValue,
      minRedeem: minText === '' ? 0 : Number(minText),
    });
    setSaved(true);
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save.run();
  };

  const example = loyaltyExample(EXAMPLE_PURCHASE, earn.latest ?? 0, value.latest ?? 0);

  return (
    <form className="settings-card" onSubmit={submit} aria-labelledby="settings-loyalty-title">
      <h2 id="settings-loyalty-title" className="settings-card__title">
        {'★ '}
        {t('loyaltyTitle')}
      </h2>
      {loadFailure !== null && <Alert>{errorText(loadFailure)}</Alert>}
      <Checkbox checked={enabled} onChange={setEnabled} disabled={!loaded}>
        {t('loyaltyEnable')}
      </Checkbox>
      <div className="settings__grid">
        <DecimalField
          label={t('loyaltyEarn')}
          value={earnText}
          onChange={setEarnText}
          reading={earn.amount}
          disabled={!loaded}
        />
        <DecimalField
          label={t('loyaltyValue')}
          value={valueText}
          onChange={setValueText}
          reading={value.amount}
          disabled={!loaded}
        />
        <Field label={t('loyaltyMin')}>
          {(control) => (
            <Input
              {...control}
              kind="code"
              inputMode="numeric"
              value={minText}
              disabled={!loaded}
              onChange={(e) => setMinText(e.target.value.replace(/\D/g, ''))}
            />
          )}
        </Field>
      </div>
      <p className="settings__example" data-testid="loyalty-example">
        {t('loyaltyExample')} {money(EXAMPLE_PURCHASE)} {t('loyaltyEarns')} {example.points}{' '}
        {t('points')}, {t('loyaltyWorth')} {money(example.worth)}.
      </p>
      <div className="settings__actions">
        <Button type="submit" variant="primary" disabled={!loaded || save.busy}>
          {t('save')}
        </Button>
        {saved && <Alert tone="ok">{t('saved')}</Alert>}
        {save.failure !== null && <Alert>{save.failure}</Alert>}
      </div>
    </form>
  );
}
