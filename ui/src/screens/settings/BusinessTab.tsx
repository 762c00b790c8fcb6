// The business and store form of the settings screen, with the loyalty rules and the recovery
// key below it for those who manage settings.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { Organization, Store } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { useAction } from '../../kit/useAction';
import { LoyaltySection } from './LoyaltySection';
import { RecoveryKeySection } from './RecoveryKeySection';
import { given } from './settingsTabs';

interface BusinessValues {
  name: string;
  legalName: string;
  taxId: string;
  tradeRegister: string;
  pricesIncludeTax: boolean;
}

interface StoreValues {
  name: string;
  phone: string;
  address: string;
  receiptHeader: string;
  receiptFooter: string;
  requireOpenRegister: boolean;
  allowNegativeStock: boolean;
}

function businessValues(o: Organization): BusinessValues {
  return {
    name: o.name,
    legalName: o.legalName ?? '',
    taxId: o.taxId ?? '',
    tradeRegister: o.tradeRegister ?? '',
    pricesIncludeTax: o.pricesIncludeTax,
  };
}

function storeValues(s: Store): StoreValues {
  return {
    name: s.name,
    phone: s.phone ?? '',
    address: s.address ?? '',
    receiptHeader: s.receiptHeader ?? '',
    receiptFooter: s.receiptFooter ?? '',
    requireOpenRegister: s.requireOpenRegister,
    allowNegativeStock: s.allowNegativeStock,
  };
}

type TextKey<V> = { [K in keyof V]: V[K] extends string ? K : never }[keyof V];

export function BusinessTab() {
  const { t, can, store, reloadStore } = useSignedIn();
  const [business, setBusiness] = useState(() => businessValues(store.organization));
  const [shop, setShop] = useState(() => storeValues(store.store));
  const [saved, setSaved] = useState(false);

  const save = useAction(async () => {
    setSaved(false);
    await call('admin/updateOrganization', {
      name: business.name,
      legalName: given(business.legalName),
      taxId: given(business.taxId),
      tradeRegister: given(business.tradeRegister),
      pricesIncludeTax: business.pricesIncludeTax,
    });
    await call('admin/updateStore', {
      name: shop.name,
      address: given(shop.address),
      phone: given(shop.phone),
      receiptHeader: given(shop.receiptHeader),
      receiptFooter: given(shop.receiptFooter),
      allowNegativeStock: shop.allowNegativeStock,
      requireOpenRegister: shop.requireOpenRegister,
    });
    await reloadStore();
    setSaved(true);
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save.run();
  };

  const businessText = (key: TextKey<BusinessValues>, label: string, autoFocus = false) => (
    <Field label={label}>
      {(control) => (
        <Input
          {...control}
          autoFocus={autoFocus}
          value={business[key]}
          onChange={(e) => setBusiness({ ...business, [key]: e.target.value })}
        />
      )}
    </Field>
  );
  const storeText = (
    key: TextKey<StoreValues>,
    label: string,
    extra: { placeholder?: string; kind?: 'code'; type?: string } = {},
  ) => (
    <Field label={label}>
      {(control) => (
        <Input
          {...control}
          {...extra}
          value={shop[key]}
          onChange={(e) => {
            setShop({ ...shop, [key]: e.target.value });
          }}
        />
      )}
    </Field>
  );

  return (
    <div className="settings__stack">
      <form className="settings-card" onSubmit={submit} aria-labelledby="settings-business-title">
        <h2 id="settings-business-title" className="settings-card__title">
          {t('business')}
        </h2>
        <div className="settings__grid">
          {businessText('name', t('businessName'), true)}
          {businessText('legalName', t('legalName'))}
          {businessText('taxId', t('taxId'))}
          {businessText('tradeRegister', t('tradeRegister'))}
        </div>
        <Checkbox
          checked={business.pricesIncludeTax}
          onChange={(checked) => setBusiness({ ...business, pricesIncludeTax: checked })}
        >
          {t('pricesIncludeTax')}
        </Checkbox>

        <h2 className="settings-card__title">
          {t('store')} · <span dir="ltr">{store.store.code}</span>
        </h2>
        <div className="settings__grid">
          {storeText('name', t('storeName'))}
          {storeText('phone', t('phone'), { type: 'tel' })}
          {storeText('address', t('address'))}
          {storeText('receiptHeader', t('receiptHeader'))}
          {storeText('receiptFooter', t('receiptFooter'), {
            placeholder: 'Merci de votre visite !',
          })}
        </div>
        <Checkbox
          checked={shop.requireOpenRegister}
          onChange={(checked) => setShop({ ...shop, requireOpenRegister: checked })}
        >
          {t('requireOpenRegister')}
        </Checkbox>
        <Checkbox
          checked={shop.allowNegativeStock}
          onChange={(checked) => setShop({ ...shop, allowNegativeStock: checked })}
        >
          {t('allowNegativeStock')}
        </Checkbox>
        <div className="settings__actions">
          <Button type="submit" variant="primary" disabled={save.busy}>
            {t('save')}
          </Button>
          {saved && <Alert tone="ok">{t('saved')}</Alert>}
          {save.failure !== null && <Alert>{save.failure}</Alert>}
        </div>
      </form>
      {can('settings.manage') && <LoyaltySection />}
      {can('settings.manage') && <RecoveryKeySection />}
    </div>
  );
}
