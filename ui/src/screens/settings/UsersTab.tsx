// The user accounts of the business: a table of them and the editor dialog for a new or an
// existing one.
import { useEffect, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { StoreItem, UserItem } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { Table, type Column } from '../../components/Table';
import type { MessageKey } from '../../i18n/messages';
import { UserDialog } from './UserDialog';

// null: the dialog is closed; 'new': a new user.
type Editing = UserItem | 'new' | null;

export function UsersTab() {
  const { t, errorText } = useSignedIn();
  const [users, setUsers] = useState<readonly UserItem[]>([]);
  const [stores, setStores] = useState<readonly StoreItem[]>([]);
  const [loadFailure, setLoadFailure] = useState<unknown>(null);
  const [reads, setReads] = useState(0);
  const [editing, setEditing] = useState<Editing>(null);

  useEffect(() => {
    let live = true;
    Promise.all([call('admin/listUsers', {}), call('stores/list', {})]).then(
      ([userRows, storeRows]) => {
        if (!live) return;
        setUsers(userRows);
        setStores(storeRows);
        setLoadFailure(null);
      },
      (error: unknown) => live && setLoadFailure(error),
    );
    return () => {
      live = false;
    };
  }, [reads]);

  const columns: Column<UserItem>[] = [
    { key: 'name', header: t('name'), rowHeader: true, cell: (u) => u.name },
    {
      key: 'email',
      header: t('email'),
      cell: (u) => <span dir="ltr">{u.email}</span>,
    },
    {
      key: 'role',
      header: t('role'),
      cell: (u) => (
        <Badge tone={u.role === 'OWNER' ? 'accent' : 'neutral'}>
          {t(`role${u.role}` as MessageKey)}
        </Badge>
      ),
    },
    { key: 'pin', header: 'PIN', cell: (u) => (u.hasPin ? '✓' : '—') },
    {
      key: 'status',
      header: t('status'),
      cell: (u) =>
        u.active ? (
          <Badge tone="ok">{t('active')}</Badge>
        ) : (
          <Badge tone="neutral">{t('inactive')}</Badge>
        ),
    },
    {
      key: 'edit',
      header: <span className="visually-hidden">{t('edit')}</span>,
      cell: (u) => (
        <Button size="sm" variant="ghost" onClick={() => setEditing(u)}>
          {t('edit')}
        </Button>
      ),
    },
  ];

  return (
    <div className="settings__stack">
      <div className="settings__actions">
        <Button variant="primary" onClick={() => setEditing('new')}>
          {'+ '}
          {t('newUser')}
        </Button>
      </div>
      {loadFailure !== null && <Alert>{errorText(loadFailure)}</Alert>}
      <Table
        columns={columns}
        rows={users}
        rowKey={(u) => u.id}
        empty={t('noItems')}
        rowAttributes={(u) => ({
          className: u.active ? undefined : 'settings__row--inactive',
          'data-testid': 'user-row',
        })}
      />
      {editing !== null && (
        <UserDialog
          user={editing === 'new' ? null : editing}
          stores={stores}
          onClose={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            setReads((n) => n + 1);
          }}
        />
      )}
    </div>
  );
}
