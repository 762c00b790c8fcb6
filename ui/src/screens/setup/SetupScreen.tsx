// The setup screen ("/setup/"): creates the business, its first store, this till and the
// owner's account on a device that is not set up, then hands over to sign-in.
import { useRef, useState, type FormEvent, type ReactNode } from 'react';
import { useApp } from '../../app/appState';
import { Redirect, navigate } from '../../app/router';
import { BridgeError, call, isDomainError } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { LanguageSwitcher } from '../../components/LanguageSwitcher';
import { ProductLockup } from '../../components/ProductLockup';
import { Splash } from '../../components/Splash';
import {
  CODE_MAX_LENGTH,
  INITIAL_SETUP_VALUES,
  checkSetup,
  setupRequest,
  type SetupField,
  type SetupValues,
} from './setupForm';
import './SetupScreen.css';

export function SetupScreen() {
  const { boot } = useApp();
  if (boot.phase === 'ready') return <Redirect to="/login/" />;
  if (boot.phase !== 'needs-setup') return <Splash />;
  return <SetupForm />;
}

function FormSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="setup__section">
      <legend className="setup__section-title">{title}</legend>
      <div className="setup__grid">{children}</div>
    </fieldset>
  );
}

function SetupForm() {
  const { t, locale, errorText, markInitialized } = useApp();
  const [values, setValues] = useState<SetupValues>(INITIAL_SETUP_VALUES);
  const [invalid, setInvalid] = useState<ReadonlySet<SetupField>>(new Set());
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  const form = useRef<HTMLFormElement>(null);

  const set = <F extends SetupField>(field: F, value: SetupValues[F]) => {
    setValues((current) => ({ ...current, [field]: value }));
    if (invalid.has(field)) {
      setInvalid((current) => new Set([...current].filter((f) => f !== field)));
    }
  };

  const focusField = (field: SetupField) => {
    form.current?.querySelector<HTMLInputElement>(`[name="${field}"]`)?.focus();
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problems = checkSetup(values);
    const first = problems[0];
    if (first) {
      // Shown exactly like the host's own check of the same rule.
      setFailure(new BridgeError(first.message, 422, 'VALIDATION', { field: first.field }));
      setInvalid(new Set(problems.map((p) => p.field)));
      focusField(first.field);
      return;
    }
    setBusy(true);
    setFailure(null);
    try {
      await call('setup/createBusiness', setupRequest(values, locale));
      markInitialized();
      navigate('/login/');
    } catch (error) {
      setFailure(error);
      const details = isDomainError(error) ? (error.details as { field?: unknown }) : null;
      if (details?.field === 'email') {
        setInvalid(new Set(['email']));
        focusField('email');
      }
      setBusy(false);
    }
  };

  // The demonstration business, created through the same services as a real one.
  const loadDemo = async () => {
    if (busy) return;
    setBusy(true);
    setFailure(null);
    try {
      await call('setup/seedDemo', {});
      markInitialized();
      navigate('/login/');
    } catch (error) {
      setFailure(error);
      setBusy(false);
    }
  };

  const optional = (label: string) => `${label} (${t('optional')})`;
  const text = (
    field: Exclude<SetupField, 'pricesIncludeTax'>,
    label: string,
    extra: {
      required?: boolean;
      hint?: ReactNode;
      type?: string;
      maxLength?: number;
      placeholder?: string;
      autoComplete?: string;
      inputMode?: 'numeric' | 'email' | 'tel';
      autoFocus?: boolean;
      upperCase?: boolean;
      dirLtr?: boolean;
    } = {},
  ) => (
    <Field label={label} hint={extra.hint} required={extra.required} invalid={invalid.has(field)}>
      {(control) => (
        <input
          {...control}
          className="input"
          name={field}
          type={extra.type ?? 'text'}
          value={values[field]}
          maxLength={extra.maxLength}
          placeholder={extra.placeholder}
          autoComplete={extra.autoComplete ?? 'off'}
          inputMode={extra.inputMode}
          autoFocus={extra.autoFocus}
          dir={extra.dirLtr ? 'ltr' : undefined}
          onChange={(e) =>
            set(field, extra.upperCase ? e.target.value.toUpperCase() : e.target.value)
          }
        />
      )}
    </Field>
  );

  return (
    <main className="setup">
      <header className="setup__header">
        <ProductLockup />
        <LanguageSwitcher />
      </header>
      <form ref={form} className="setup__card" onSubmit={submit} noValidate aria-busy={busy}>
        <div className="setup__intro">
          <h1 className="setup__title">{t('setupTitle')}</h1>
          <p className="setup__subtitle">{t('setupSubtitle')}</p>
        </div>
        {failure !== null && <Alert>{errorText(failure)}</Alert>}
        <FormSection title={t('business')}>
          {text('businessName', t('businessName'), { required: true, autoFocus: true })}
          {text('legalName', optional(t('legalName')))}
          {text('taxId', optional(t('taxId')), { dirLtr: true })}
          {text('tradeRegister', optional(t('tradeRegister')), { dirLtr: true })}
          <label className="checkbox setup__wide">
            <input
              type="checkbox"
              name="pricesIncludeTax"
              checked={values.pricesIncludeTax}
              onChange={(e) => set('pricesIncludeTax', e.target.checked)}
            />
            {t('pricesIncludeTax')}
          </label>
        </FormSection>
        <FormSection title={t('store')}>
          {text('storeName', t('storeName'), { placeholder: values.businessName })}
          {text('storeCode', t('storeCode'), {
            required: true,
            maxLength: CODE_MAX_LENGTH,
            hint: <span dir="ltr">ALG1, ORAN2…</span>,
            upperCase: true,
            dirLtr: true,
          })}
          {text('address', t('address'), { autoComplete: 'street-address' })}
          {text('phone', t('phone'), {
            type: 'tel',
            inputMode: 'tel',
            autoComplete: 'tel',
            dirLtr: true,
          })}
          {text('deviceName', t('deviceName'), { required: true })}
          {text('deviceCode', t('deviceCode'), {
            required: true,
            maxLength: CODE_MAX_LENGTH,
            hint: <span dir="ltr">P01, P02…</span>,
            upperCase: true,
            dirLtr: true,
          })}
        </FormSection>
        <FormSection title={t('user')}>
          {text('ownerName', t('ownerName'), { required: true, autoComplete: 'name' })}
          {text('email', t('email'), {
            required: true,
            type: 'email',
            inputMode: 'email',
            autoComplete: 'username',
            dirLtr: true,
          })}
          {text('password', t('password'), {
            required: true,
            type: 'password',
            hint: <span dir="ltr">8+</span>,
            autoComplete: 'new-password',
            dirLtr: true,
          })}
          {text('pin', optional(t('pin')), {
            type: 'password',
            inputMode: 'numeric',
            maxLength: 8,
            hint: <span dir="ltr">4–8</span>,
            autoComplete: 'off',
            dirLtr: true,
          })}
        </FormSection>
        <div className="setup__actions">
          <Button type="submit" variant="primary" size="lg" disabled={busy}>
            {t('createBusiness')}
          </Button>
          <Button
            type="button"
            variant="ghost"
            size="lg"
            disabled={busy}
            onClick={() => void loadDemo()}
          >
            {t('loadDemo')}
          </Button>
        </div>
      </form>
    </main>
  );
}
