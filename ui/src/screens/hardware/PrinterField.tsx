// The printer of a section: a choice among the system's printers ("★" the default, the status
// when it is not ready), or a typed queue name while none is listed; "⟳" reads the list again.
import type { PrinterInfo } from '../../bridge/operations.generated';
import { useSignedIn } from '../../app/appState';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Select } from '../../components/Select';

export function printerChoiceText(printer: PrinterInfo): string {
  const star = printer.isDefault ? ' ★' : '';
  const status = printer.status !== 'READY' ? ` (${printer.status})` : '';
  return `${printer.name}${star}${status}`;
}

export function PrinterField({
  value,
  printers,
  onChange,
  onReload,
  name,
}: {
  value: string;
  printers: readonly PrinterInfo[];
  onChange(name: string): void;
  onReload(): void;
  name: string;
}) {
  const { t } = useSignedIn();
  return (
    <div className="hardware-printer">
      <Field label={t('printerName')}>
        {(props) =>
          printers.length > 0 ? (
            <Select {...props} name={name} value={value} onChange={(e) => onChange(e.target.value)}>
              <option value="">—</option>
              {/* A stored name the system no longer lists stays choosable. */}
              {value !== '' && !printers.some((p) => p.name === value) && (
                <option value={value}>{value}</option>
              )}
              {printers.map((p) => (
                <option key={p.name} value={p.name}>
                  {printerChoiceText(p)}
                </option>
              ))}
            </Select>
          ) : (
            <Input
              {...props}
              name={name}
              kind="code"
              placeholder="POS-80"
              value={value}
              onChange={(e) => onChange(e.target.value)}
            />
          )
        }
      </Field>
      <Button
        className="hardware-printer__reload"
        title={t('detectPrinters')}
        aria-label={t('detectPrinters')}
        onClick={onReload}
      >
        ⟳
      </Button>
    </div>
  );
}
