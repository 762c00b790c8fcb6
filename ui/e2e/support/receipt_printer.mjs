// The receipt printer of the browser tests, on a loopback port as a network printer is reached:
// every connection is one job, kept as the bytes received.
import { createServer } from 'node:net';

// `within`: how long nextJob waits for a job before failing; `keepEmpty`: false where a probe
// (a connection that sends nothing) must not count as a job.
export function startReceiptPrinter({ within = 20000, keepEmpty = true } = {}) {
  const jobs = [];
  const waiting = [];
  const server = createServer((socket) => {
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('end', () => {
      if (keepEmpty || chunks.length > 0) jobs.push(Buffer.concat(chunks));
      for (const w of waiting.splice(0)) w();
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({
        port: server.address().port,
        jobs,
        // The count-th job, waiting for it at most `within` milliseconds.
        async nextJob(count) {
          const until = Date.now() + within;
          while (jobs.length < count) {
            if (Date.now() > until)
              throw new Error(`no print job ${count} (${jobs.length} so far)`);
            await new Promise((r) => {
              waiting.push(r);
              setTimeout(r, 500);
            });
          }
          return jobs[count - 1];
        },
        close: () => new Promise((r) => server.close(r)),
      }),
    );
  });
}

// The printer settings of a text-mode ESC/POS printer at that port.
export function networkReceiptPrinter(port, { autoPrint = true } = {}) {
  return {
    name: 'Comptoir',
    connection: 'NETWORK',
    protocol: 'ESC_POS',
    host: '127.0.0.1',
    port,
    paperWidth: 80,
    codePage: 0,
    cutPaper: true,
    openDrawerOnCash: false,
    printBarcode: false,
    printQr: false,
    autoPrint,
    graphics: 'never',
  };
}
