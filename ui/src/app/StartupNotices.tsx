// What the host found at start that the user must be told (a damaged database, one set aside):
// read at start and with the status, since the check of the live database runs beside the
// started program and may answer after the first screen is up. Shown over every screen until
// dismissed for this run.
import { useEffect, useState } from 'react';
import { call } from '../bridge/client';
import type { StartupNotice } from '../bridge/operations.generated';
import { Alert } from '../components/Alert';
import { Button } from '../components/Button';
import type { MessageKey } from '../i18n/messages';
import { STATUS_REFRESH_MS } from './AppProvider';
import { useApp } from './appState';
import './StartupNotices.css';

const TEXT_OF: Partial<Record<string, MessageKey>> = {
  DATABASE_DAMAGED: 'noticeDATABASE_DAMAGED',
  DATABASE_SET_ASIDE: 'noticeDATABASE_SET_ASIDE',
};

const keyOf = (notice: StartupNotice) => `${notice.kind}\n${notice.path}`;

export function StartupNotices() {
  const { t } = useApp();
  const [notices, setNotices] = useState<StartupNotice[]>([]);
  const [dismissed, setDismissed] = useState<ReadonlySet<string>>(new Set());

  useEffect(() => {
    let live = true;
    const read = () =>
      call('app/notices', {}).then(
        (found) => live && setNotices(found),
        () => undefined, // the next reading tries again
      );
    void read();
    const timer = window.setInterval(() => void read(), STATUS_REFRESH_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, []);

  const shown = notices.filter((notice) => !dismissed.has(keyOf(notice)));
  if (shown.length === 0) return null;
  return (
    <div className="startup-notices">
      {shown.map((notice) => {
        const text = TEXT_OF[notice.kind];
        return (
          <Alert key={keyOf(notice)}>
            <p className="startup-notices__text">{text ? t(text) : notice.message}</p>
            {notice.path && (
              <p className="startup-notices__path">
                {t('noticeFile')} <bdi dir="ltr">{notice.path}</bdi>
              </p>
            )}
            <Button
              variant="outline"
              onClick={() => setDismissed((before) => new Set(before).add(keyOf(notice)))}
            >
              {t('noticeDismiss')}
            </Button>
          </Alert>
        );
      })}
    </div>
  );
}
