// A credit limit as read: no limit, no credit allowed (0), or the amount.
import { useSignedIn } from '../../app/appState';
import { Amount } from '../../components/Amount';

// `short`: the list column shows "∞" for no limit.
export function CreditLimitText({
  limit,
  short = false,
}: {
  limit: number | null;
  short?: boolean;
}) {
  const { t } = useSignedIn();
  if (limit === null) return <>{short ? '∞' : t('unlimitedCredit')}</>;
  if (limit === 0) return <>{t('noCreditAllowed')}</>;
  return <Amount value={limit} />;
}
