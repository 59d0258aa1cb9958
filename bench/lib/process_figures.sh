# shellcheck shell=bash
# What a process costs, read from /proc, summed over all its threads (sourced by the benchmarks).
#   cpu_ns PID        nanoseconds it has run on a CPU (the scheduler's own count, not 10 ms ticks)
#   switches PID      its context switches, voluntary and not: each is a wake-up or a preemption
#   pss_kib PID       its proportional set size: the memory it costs, shared pages divided among
#                     the processes that share them (not the peak resident size)

cpu_ns() {
    local total=0 task
    for task in /proc/"$1"/task/*; do
        read -r ns _ < "$task/schedstat" 2>/dev/null && total=$((total + ns))
    done
    echo "$total"
}

switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }

# percent A_NS B_NS SECONDS: the share of one core between two cpu_ns readings.
percent() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.3f", (b - a) / 1e9 / s * 100 }'; }
# per_second A B SECONDS
per_second() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.1f", (b - a) / s }'; }
