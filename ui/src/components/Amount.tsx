// An amount as a figure: isolated from the surrounding text direction so that in Arabic the
// digits and the sign keep their order, with tabular figures for columns of amounts.
import { useApp } from '../app/appState';
import { numberRuns } from './NumberRuns';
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
    // The number with its sign runs left to right inside the isolate: in Arabic the minus
    // stays before the digits and the currency where the locale puts it.
    <bdi className={className ? `amount ${className}` : 'amount'}>
      {numberRuns(negative ? `−${money(value)}` : money(value))}
    </bdi>
  );
}
