// An amount as a figure: isolated from the surrounding text direction so that in Arabic the
// digits and the sign keep their order, with tabular figures for columns of amounts.
import { useApp } from '../app/appState';
import './Amount.css';

export function Amount({
  value,
  negative = false,
  className,
}: {
  value: number;
  // Shown with a minus sign (a discount).
  negative?: boolean;
  className?: string;
}) {
  const { money } = useApp();
  return (
    // Left to right inside the isolate: a sign stays before its digits in Arabic too.
    <bdi dir="ltr" className={className ? `amount ${className}` : 'amount'}>
      {negative ? `−${money(value)}` : money(value)}
    </bdi>
  );
}
