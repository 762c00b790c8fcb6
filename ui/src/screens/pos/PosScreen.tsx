// The selling page ("/pos/"), where a signed-in user lands.
import { useSignedIn } from '../../app/appState';

export function PosScreen() {
  const { t } = useSignedIn();
  return (
    <main>
      <h1 className="page-title">{t('navPos')}</h1>
    </main>
  );
}
