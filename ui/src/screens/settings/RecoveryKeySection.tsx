// The recovery key for those who manage settings: shown only after the password is entered
// again (the host records each showing), in groups of eight, to be copied onto paper.
import { useRef, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { useAction } from '../../kit/useAction';
import { keyGroups } from './settingsTabs';

export function RecoveryKeySection() {
  const { t } = useSignedIn();
  const [asking, setAsking] = useState(false);
  const [password, setPassword] = useState('');
  const [key, setKey] = useState<string | null>(null);
  const section = useRef<HTMLElement>(null);

  const show = useAction(async () => {
    const answer = await call('admin/showRecoveryKey', { password });
    setPassword('');
    setAsking(false);
    setKey(answer);
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void show.run();
  };

  const hide = () => {
    setKey(null);
    show.clear();
    // The show button takes the place of the key: the focus goes back to it.
    requestAnimationFrame(() => section.current?.querySelector<HTMLElement>('button')?.focus());
  };

  return (
    <section ref={section} className="settings-card" aria-labelledby="settings-security-title">
      <h2 id="settings-security-title" className="settings-card__title">
        {t('securityTitle')}
      </h2>
      <p className="settings__muted">{t('securityIntro')}</p>
      {key !== null ? (
        <>
          <p className="settings-key" dir="ltr" data-testid="recovery-key">
            {keyGroups(key).map((group, i) => (
              <span key={i} className="settings-key__group">
                {group}
              </span>
            ))}
          </p>
          <Alert tone="warn">
            {t('recoveryKeyWarn')} {t('recoveryKeyPaper')}
          </Alert>
          <p className="settings__muted">{t('recoveryKeyAudited')}</p>
          <div className="settings__actions">
            <Button onClick={hide}>{t('recoveryKeyHide')}</Button>
          </div>
        </>
      ) : asking ? (
        <form className="settings__inline-form" onSubmit={submit}>
          <Field label={t('recoveryKeyPassword')}>
            {(control) => (
              <Input
                {...control}
                type="password"
                autoComplete="current-password"
                autoFocus
                value={password}
                onChange={(e) => setPassword(e.target.value)}
              />
            )}
          </Field>
          <div className="settings__actions">
            <Button type="submit" variant="primary" disabled={show.busy || password === ''}>
              {t('recoveryKeyShow')}
            </Button>
            <Button
              variant="ghost"
              onClick={() => {
                setAsking(false);
                setPassword('');
                show.clear();
              }}
            >
              {t('cancel')}
            </Button>
          </div>
          {show.failure !== null && <Alert>{show.failure}</Alert>}
          <p className="settings__muted">{t('recoveryKeyAudited')}</p>
        </form>
      ) : (
        <div className="settings__actions">
          <Button onClick={() => setAsking(true)}>{t('recoveryKeyShow')}</Button>
        </div>
      )}
    </section>
  );
}
