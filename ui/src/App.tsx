// The start page: the product name and the version the host reports.
import { useEffect, useState } from 'react';
import { call } from './bridge/client';

export function App() {
  const [version, setVersion] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    call('app/info', {})
      .then((info) => setVersion(info.version))
      .catch((e: unknown) => setError(e instanceof Error ? e.message : String(e)));
  }, []);

  return (
    <main className="start">
      <h1>Quorvel Shops</h1>
      {version && <p data-testid="version">{version}</p>}
      {error && <p role="alert">{error}</p>}
    </main>
  );
}
