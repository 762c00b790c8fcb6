// The editor of one user account: name, e-mail, role, active, a new password and PIN, the
// stores the user works in and the permissions granted or withdrawn beside the role's.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import {
  PERMISSIONS,
  type Permission,
  type StoreItem,
  type UserItem,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Checkbox } from '../../components/Checkbox';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { Select } from '../../components/Select';
import type { MessageKey } from '../../i18n/messages';
import { useAction } from '../../kit/useAction';
import {
  PIN_MAX_LENGTH,
  changedLists,
  pinText,
  sameMembers,
  type PermissionChoice,
} from './userForm';

const ROLES = ['OWNER', 'MANAGER', 'CASHIER'] as const;
const FORM_ID = 'settings-user-form';

export function UserDialog({
  user,
  stores,
  onClose,
  onSaved,
}: {
  user: UserItem | null;
  stores: readonly StoreItem[];
  onClose(): void;
  onSaved(): void;
}) {
  const { t, session } = useSignedIn();
  const own = user !== null && user.id === session.userId;
  const [name, setName] = useState(user?.name ?? '');
  const [email, setEmail] = useState(user?.email ?? '');
  const [role, setRole] = useState(user?.role ?? 'CASHIER');
  const [active, setActive] = useState(user?.active ?? true);
  const [password, setPassword] = useState('');
  const [pin, setPin] = useState('');
  // A new secret of one's own account is proven by the current password.
  const [currentPassword, setCurrentPassword] = useState('');
  const provesSelf = own && (password !== '' || pin !== '');
  const [storeIds, setStoreIds] = useState<readonly string[]>(user?.storeIds ?? []);
  const [choices, setChoices] = useState<Partial<Record<Permission, PermissionChoice>>>(() => {
    const initial: Partial<Record<Permission, PermissionChoice>> = {};
    for (const p of user?.grants ?? []) initial[p] = 'grant';
    for (const p of user?.revokes ?? []) initial[p] = 'revoke';
    return initial;
  });

  const { grants, revokes } = changedLists(choices);
  const canSave =
    name.trim() !== '' &&
    (user !== null || (email.trim() !== '' && password.length >= 8)) &&
    (!provesSelf || currentPassword !== '');

  const save = useAction(async () => {
    if (user === null) {
      await call('auth/createUser', {
        name,
        email,
        password,
        role,
        pin: pin === '' ? null : pin,
        storeIds: storeIds.length > 0 ? [...storeIds] : null,
        grants,
        revokes,
      });
    } else {
      await call('admin/updateUser', {
        userId: user.id,
        changes: {
          name,
          email,
          ...(own ? {} : { role, active }),
          ...(password !== '' ? { password } : {}),
          ...(pin !== '' ? { pin } : {}),
          ...(provesSelf ? { currentPassword } : {}),
          ...(sameMembers(storeIds, user.storeIds) ? {} : { storeIds: [...storeIds] }),
          ...(sameMembers(grants, user.grants) && sameMembers(revokes, user.revokes)
            ? {}
            : { grants, revokes }),
        },
      });
    }
    onSaved();
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (canSave) void save.run();
  };

  const optional = ` (${t('optional')})`;
  const roleChoices = ROLES.filter((r) => r !== 'OWNER' || session.role === 'OWNER' || role === r);

  return (
    <Modal
      title={user?.name ?? t('newUser')}
      onClose={onClose}
      locked={save.busy}
      footer={
        <DialogActions
          confirmLabel={t('save')}
          onCancel={onClose}
          form={FORM_ID}
          busy={save.busy}
          disabled={!canSave}
        />
      }
    >
      <form id={FORM_ID} className="settings-user" onSubmit={submit}>
        <div className="settings__grid">
          <Field label={t('name')} required>
            {(control) => (
              <Input
                {...control}
                data-autofocus
                value={name}
                onChange={(e) => setName(e.target.value)}
              />
            )}
          </Field>
          <Field label={t('email')} required={user === null}>
            {(control) => (
              <Input
                {...control}
                type="email"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            )}
          </Field>
          <Field label={t('role')}>
            {(control) => (
              <Select
                {...control}
                value={role}
                disabled={own}
                onChange={(e) => setRole(e.target.value)}
              >
                {roleChoices.map((r) => (
                  <option key={r} value={r}>
                    {t(`role${r}` as MessageKey)}
                  </option>
                ))}
              </Select>
            )}
          </Field>
          <Field
            label={user === null ? t('password') : `${t('resetPassword')}${optional}`}
            hint="8+"
            required={user === null}
          >
            {(control) => (
              <Input
                {...control}
                type="password"
                autoComplete="new-password"
                value={password}
                onChange={(e) => setPassword(e.target.value)}
              />
            )}
          </Field>
          <Field label={`${user === null ? t('pin') : t('setPin')}${optional}`} hint="4–8">
            {(control) => (
              <Input
                {...control}
                kind="code"
                inputMode="numeric"
                autoComplete="off"
                maxLength={PIN_MAX_LENGTH}
                value={pin}
                onChange={(e) => setPin(pinText(e.target.value))}
              />
            )}
          </Field>
        </div>
        {provesSelf && (
          <Field label={t('currentPassword')} required>
            {(control) => (
              <Input
                {...control}
                type="password"
                autoComplete="current-password"
                value={currentPassword}
                onChange={(e) => setCurrentPassword(e.target.value)}
              />
            )}
          </Field>
        )}
        {user !== null && !own && (
          <Checkbox checked={active} onChange={setActive}>
            {t('active')}
          </Checkbox>
        )}

        {stores.length > 1 && (
          <fieldset className="settings-user__group">
            <legend>{t('userStores')}</legend>
            {stores.map((s) => (
              <Checkbox
                key={s.id}
                checked={storeIds.includes(s.id)}
                onChange={(checked) =>
                  setStoreIds(checked ? [...storeIds, s.id] : storeIds.filter((id) => id !== s.id))
                }
              >
                <span dir="ltr">{s.code}</span> · {s.name}
              </Checkbox>
            ))}
            <p className="settings__muted">{t('userStoresHint')}</p>
          </fieldset>
        )}

        <details className="settings-user__group">
          <summary>{t('settingsPermissions')}</summary>
          <div className="settings-user__permissions">
            {PERMISSIONS.map((p) => (
              <label key={p} className="settings-user__permission">
                <span className="settings__code" dir="ltr">
                  {p}
                </span>
                <Select
                  value={choices[p] ?? 'role'}
                  onChange={(e) =>
                    setChoices({ ...choices, [p]: e.target.value as PermissionChoice })
                  }
                >
                  <option value="role">{t('permDefault')}</option>
                  <option value="grant">{t('permGranted')}</option>
                  <option value="revoke">{t('permRevoked')}</option>
                </Select>
              </label>
            ))}
          </div>
        </details>
        {save.failure !== null && <Alert>{save.failure}</Alert>}
      </form>
    </Modal>
  );
}
