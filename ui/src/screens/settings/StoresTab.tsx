// The stores of the business, and for those who manage stores a row that creates one.
import { useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { StoreItem } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Table, type Column } from '../../components/Table';
import { useAction } from '../../kit/useAction';
import { given } from './settingsTabs';

const CODE_MAX_LENGTH = 8;

export function StoresTab() {
  const { t, can, errorText } = useSignedIn();
  const [stores, setStores] = useState<readonly StoreItem[]>([]);
  const [loadFailure, setLoadFailure] = useState<unknown>(null);
  const [reads, setReads] = useState(0);
  const [code, setCode] = useState('');
  const [name, setName] = useState('');
  const [address, setAddress] = useState('');

  useEffect(() => {
    let live = true;
    call('stores/list', {}).then(
      (rows) => {
        if (!live) return;
        setStores(rows);
        setLoadFailure(null);
      },
      (error: unknown) => live && setLoadFailure(error),
    );
    return () => {
      live = false;
    };
  }, [reads]);

  const create = useAction(async () => {
    await call('stores/create', { code, name, address: given(address) });
    setCode('');
    setName('');
    setAddress('');
    setReads((n) => n + 1);
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (code.trim() !== '' && name.trim() !== '') void create.run();
  };

  const columns: Column<StoreItem>[] = [
    {
      key: 'code',
      header: t('storeCode'),
      cell: (s) => (
        <span className="settings__code" dir="ltr">
          {s.code}
        </span>
      ),
    },
    {
      key: 'name',
      header: t('storeName'),
      rowHeader: true,
      cell: (s) => (
        <>
          {s.name} {s.isCurrent && <Badge tone="accent">{t('currentStore')}</Badge>}
        </>
      ),
    },
    { key: 'address', header: t('address'), cell: (s) => s.address ?? '' },
  ];

  return (
    <div className="settings__stack">
      {loadFailure !== null && <Alert>{errorText(loadFailure)}</Alert>}
      <Table columns={columns} rows={stores} rowKey={(s) => s.id} empty={t('noItems')} />
      {can('store.manage') && (
        <form className="settings-card settings__create" onSubmit={submit}>
          <Field label={t('storeCode')}>
            {(control) => (
              <Input
                {...control}
                kind="code"
                maxLength={CODE_MAX_LENGTH}
                placeholder="ORN1"
                value={code}
                onChange={(e) => setCode(e.target.value)}
              />
            )}
          </Field>
          <Field label={t('storeName')}>
            {(control) => (
              <Input {...control} value={name} onChange={(e) => setName(e.target.value)} />
            )}
          </Field>
          <Field label={t('address')}>
            {(control) => (
              <Input {...control} value={address} onChange={(e) => setAddress(e.target.value)} />
            )}
          </Field>
          <Button
            type="submit"
            variant="primary"
            disabled={create.busy || code.trim() === '' || name.trim() === ''}
          >
            {'+ '}
            {t('newStore')}
          </Button>
          {create.failure !== null && <Alert>{create.failure}</Alert>}
        </form>
      )}
    </div>
  );
}
